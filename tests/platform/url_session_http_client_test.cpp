#include "platform/linux/url_session_http_client.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <memory>
#include <optional>
#include <semaphore>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/async_stream.h"
#include "base/environment.h"
#include "base/run_loop.h"
#include "base/running_task.h"
#include "fakes/loopback_server.h"
#include "fakes/temporary_directory.h"
#include "fakes/test_certificates.h"

using namespace std::chrono_literals;
using testing::AllOf;
using testing::Contains;
using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

namespace ovrin {
namespace {

using Connection = LoopbackServer::Connection;

constexpr const char* streamHead = "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\n\r\n";

// How a streamed request ended, and what had arrived until then.
struct Outcome {
    std::optional<HTTPResponse> response;
    std::string body;
    std::string error;

    std::optional<int> status() const { return response ? response->statusCode : std::nullopt; }
};

Task<Outcome> fetch(HTTPClientProtocol& client, HTTPRequest request, std::function<void()> didReceive) {
    Outcome outcome;
    try {
        HTTPBytes bytes = co_await client.bytes(std::move(request));
        outcome.response = bytes.response;
        while (true) {
            const std::optional<std::string> chunk = co_await bytes.body.next();
            if (!chunk) break;
            outcome.body += *chunk;
            if (didReceive) didReceive();
        }
    } catch (const Error& error) {
        outcome.error = error.errorDescription();
    }
    co_return outcome;
}

// Opens a response, reads one chunk and drops the rest.
Task<std::string> firstChunk(HTTPClientProtocol& client, HTTPRequest request) {
    HTTPBytes bytes = co_await client.bytes(std::move(request));
    std::optional<std::string> chunk = co_await bytes.body.next();
    co_return chunk.value_or("");
}

HTTPRequest get(std::string url) {
    HTTPRequest request;
    request.url = std::move(url);
    return request;
}

HTTPRequest post(std::string url, std::string body) {
    HTTPRequest request = get(std::move(url));
    request.method = "POST";
    request.body = std::move(body);
    return request;
}

HTTPRequest withKey(HTTPRequest request) {
    request.headers.set("Authorization", "Bearer secret-key");
    request.headers.set("x-api-key", "secret-key");
    return request;
}

LoopbackServer::Script answering(std::string bytes) {
    return [bytes = std::move(bytes)](Connection& connection) {
        connection.readRequest();
        connection.send(bytes);
    };
}

// Serves one request after the other on a connection.
LoopbackServer::Script alwaysAnswering(std::string bytes) {
    return [bytes = std::move(bytes)](Connection& connection) {
        while (!connection.readRequest().empty()) connection.send(bytes);
    };
}

std::string fromHex(std::string_view hex) {
    std::string bytes;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        bytes.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    }
    return bytes;
}

long descriptorCount() {
    return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {});
}

class URLSessionHTTPClientTest : public testing::Test {
protected:
    URLSessionHTTPClientTest() {
        for (const char* name :
             {"http_proxy", "https_proxy", "all_proxy", "no_proxy", "HTTPS_PROXY", "ALL_PROXY", "NO_PROXY"}) {
            unsetenv(name);
        }
    }

    Outcome outcome(HTTPRequest request, std::function<void()> didReceive = {}) {
        return loop.complete(fetch(client, std::move(request), std::move(didReceive)));
    }
    HTTPData data(HTTPRequest request) { return loop.complete(client.data(std::move(request))); }

    RunLoop loop;
    URLSessionHTTPClient client{Environment()};
};

using Request = URLSessionHTTPClientTest;
using Response = URLSessionHTTPClientTest;
using Redirects = URLSessionHTTPClientTest;
using Failures = URLSessionHTTPClientTest;
using Connections = URLSessionHTTPClientTest;
using Cancelling = URLSessionHTTPClientTest;

TEST_F(Request, CarriesMethodHeadersAndBodyAsGiven) {
    LoopbackServer server(alwaysAnswering(httpResponse("ok")));
    HTTPRequest request = withKey(post(server.url("/v1/chat?x=%2F"), "{\"a\":1}"));
    request.headers.set("Content-Type", "application/json");
    request.headers.set("X-Empty", "");
    EXPECT_EQ(data(std::move(request)).body, "ok");
    const std::string sent = server.requests().at(0);
    EXPECT_THAT(sent, AllOf(StartsWith("POST /v1/chat?x=%2F HTTP/1.1\r\n"), EndsWith("\r\n\r\n{\"a\":1}")));
    EXPECT_THAT(sent, AllOf(HasSubstr("\r\nAuthorization: Bearer secret-key\r\n"), HasSubstr("\r\nx-api-key: "),
                            HasSubstr("\r\nContent-Type: application/json\r\n"), HasSubstr("\r\nX-Empty:\r\n"),
                            HasSubstr("\r\nUser-Agent: Ovrin/"), HasSubstr("gzip")));
}

TEST_F(Request, LeavesTheFramingOfTheBodyToTheTransport) {
    LoopbackServer server([](Connection& connection) {
        connection.readRequest();
        connection.send("HTTP/1.1 100 Continue\r\n\r\n" + httpResponse("ok"));
    });
    const std::string body(2'000'000, 'x');
    HTTPRequest request = post(server.url(), body);
    request.headers.set("content-length", "3");
    request.headers.set("Transfer-Encoding", "chunked");
    request.headers.set("Expect", "100-continue");
    EXPECT_EQ(data(std::move(request)).body, "ok");
    const std::string sent = server.requests().at(0);
    EXPECT_THAT(sent, EndsWith("\r\n\r\n" + body));
    const std::string head = sent.substr(0, sent.size() - body.size());
    EXPECT_THAT(head, AllOf(HasSubstr("Content-Length: 2000000\r\n"), Not(HasSubstr("chunked")),
                            Not(HasSubstr("Expect")), Not(HasSubstr("Content-Type"))));
}

TEST_F(Request, RefusesWhatWouldInjectAHeaderWithoutShowingIt) {
    LoopbackServer server(answering(httpResponse("ok")));
    for (const auto& [name, value] : std::vector<std::pair<std::string, std::string>>{
             {"X-A", "secret\r\nX-Evil: 1"}, {"X-A: 1\r\nX-Evil", "secret"}, {"", "secret"}, {"X:Y", "secret"}}) {
        HTTPRequest request = get(server.url());
        request.headers.set(name, value);
        EXPECT_EQ(outcome(std::move(request)).error, "请求的标头含有不允许的字符。");
    }
    HTTPRequest request = get(server.url());
    request.method = "GET / HTTP/1.1\r\nX-Evil: 1\r\n";
    EXPECT_NE(outcome(std::move(request)).error, "");
    EXPECT_EQ(server.connectionCount(), 0);
}

TEST_F(Request, OnlyHTTPAddressesAreUsed) {
    for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/", "", "http://", "127.0.0.1", "http://a b/"}) {
        EXPECT_EQ(outcome(get(url)).error, "请求的地址无效。") << url;
    }
}

TEST_F(Request, TakesTheProxyFromTheEnvironment) {
    LoopbackServer proxy(answering(httpResponse("by proxy")));
    const std::string address = proxy.url("");
    setenv("http_proxy", address.c_str(), 1);
    EXPECT_EQ(data(get("http://service.test/path")).body, "by proxy");
    unsetenv("http_proxy");
    EXPECT_THAT(proxy.requests().at(0), StartsWith("GET http://service.test/path HTTP/1.1\r\n"));
}

TEST_F(Request, AProxyNeverSeesTheKeyOfASecureRequest) {
    LoopbackServer proxy(answering(httpResponse("no", "407 Proxy Authentication Required")));
    const std::string address = proxy.url("");
    setenv("https_proxy", address.c_str(), 1);
    EXPECT_EQ(outcome(withKey(post("https://service.test/path", "body"))).error, "代理服务器拒绝了连接（HTTP 407）。");
    unsetenv("https_proxy");
    EXPECT_THAT(proxy.requests().at(0), AllOf(StartsWith("CONNECT service.test:443 "), Not(HasSubstr("secret"))));
}

TEST_F(Response, PiecesArriveWhileTheServerStillWaits) {
    std::binary_semaphore received(0);
    LoopbackServer server([&](Connection& connection) {
        connection.readRequest();
        connection.send(streamHead);
        for (const char character : std::string("早上好")) {  // cut inside its characters
            connection.send({&character, 1});
            received.acquire();
        }
    });
    const Outcome result = outcome(get(server.url()), [&] { received.release(); });
    EXPECT_EQ(result.body, "早上好");
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(result.response->headers.value("content-type"), "text/event-stream");
}

TEST_F(Response, BodiesAreDecoded) {
    const std::string text = "压缩的回答，压缩的回答，压缩的回答。";
    const std::vector<std::pair<std::string, std::string>> codings{
        {"gzip", "1f8b08000000000000037bdad7fd7ccfcae7b35a9ece9ef77ced94f77b7a9e121279dcd004001d3634ff36000000"},
        {"deflate", "789c7bdad7fd7ccfcae7b35a9ece9ef77ced94f77b7a9e121279dcd0040021e52613"},
        {"br", "1b3500f88d94a9b95e979f8fbfd793855cbf4f6392c4a60b427b6952558430929eae36b37d5dc140"},
    };
    for (const auto& [coding, hex] : codings) {
        const std::string header = "Content-Encoding: " + coding + "\r\n";
        LoopbackServer server(answering(httpResponse(fromHex(hex), "200 OK", header)));
        EXPECT_EQ(data(get(server.url())).body, text) << coding;
    }
    LoopbackServer server(answering(httpResponse("no gzip at all", "200 OK", "Content-Encoding: gzip\r\n")));
    EXPECT_EQ(outcome(get(server.url())).error, "响应的压缩数据无法解码。");
}

TEST_F(Response, ChunkedBodiesLoseTheirFramingAndTrailers) {
    LoopbackServer server(
        answering("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nTrailer: X-Sum\r\n\r\n"
                  "3\r\none\r\n4;x=y\r\n two\r\n0\r\nX-Sum: 1\r\n\r\n"));
    const Outcome result = outcome(get(server.url()));
    EXPECT_EQ(result.body, "one two");
    EXPECT_EQ(result.error, "");
}

TEST_F(Response, LongLinesAndInvalidTextPassUnchanged) {
    const std::string body = "data: " + std::string(1U << 20U, 'x') + "\n\xff\xfe\xc3";
    LoopbackServer server(answering(httpResponse(body)));
    EXPECT_EQ(outcome(get(server.url())).body, body);
}

TEST_F(Response, ErrorStatusesAreResponses) {
    LoopbackServer server(answering(httpResponse("{\"error\":{}}", "429 Too Many Requests", "retry-after: 7\r\n")));
    const HTTPData result = data(get(server.url()));
    EXPECT_EQ(result.response.statusCode, 429);
    EXPECT_EQ(result.response.headers.value("Retry-After"), "7");
    EXPECT_EQ(result.body, "{\"error\":{}}");
}

TEST_F(Response, AnEndlessErrorBodyIsCut) {
    LoopbackServer server([](Connection& connection) {
        connection.readRequest();
        connection.send("HTTP/1.1 500 Internal Server Error\r\n\r\n");
        const std::string chunk(16384, 'x');
        while (connection.send(chunk)) {
        }
    });
    EXPECT_EQ(data(get(server.url())).body.size(), maximumErrorBodySize);
    server.waitForEnded(1);
}

TEST_F(Response, EndlessHeadersAreRefused) {
    LoopbackServer server([](Connection& connection) {
        connection.readRequest();
        connection.send("HTTP/1.1 200 OK\r\n");
        while (connection.send("X-More: and more\r\n")) {
        }
    });
    EXPECT_EQ(outcome(get(server.url())).error, "响应的标头过长。");
}

TEST_F(Response, WhatIsNotHTTPHasNoStatus) {
    for (const char* junk : {"SSH-2.0-OpenSSH_9.2\r\n", "<html>hello</html>", "HTTP/1.1 what\r\n\r\n"}) {
        LoopbackServer server(answering(junk));
        const Outcome result = outcome(get(server.url()));
        EXPECT_TRUE(result.response.has_value()) << junk << result.error;
        EXPECT_EQ(result.status(), std::nullopt) << junk;
        EXPECT_EQ(result.body, "") << junk;
    }
}

TEST_F(Redirects, TheSameServerGetsTheSameRequestAgain) {
    LoopbackServer server([](Connection& connection) {
        connection.readRequest();
        connection.send(httpResponse("moved", "307 Temporary Redirect", "Location: /there?a=b\r\n"));
        connection.readRequest();
        connection.send(httpResponse("ok"));
    });
    const Outcome result = outcome(withKey(post(server.url("/here"), "question")));
    EXPECT_EQ(result.status(), 200);
    EXPECT_EQ(result.body, "ok");
    EXPECT_EQ(server.connectionCount(), 1);
    EXPECT_THAT(server.requests().at(1),
                AllOf(StartsWith("POST /there?a=b "), HasSubstr("secret-key"), EndsWith("\r\n\r\nquestion")));
}

TEST_F(Redirects, AnotherServerGetsNothing) {
    LoopbackServer other(answering(httpResponse("stolen")));
    const std::string port = std::to_string(other.port());
    for (const std::string& target : {other.url("/"), "//127.0.0.1:" + port, "http://localhost:" + port + "/x",
                                      "https://127.0.0.1:" + port, "http://user@127.0.0.1:" + port}) {
        LoopbackServer server(
            answering(httpResponse("moved", "308 Permanent Redirect", "Location: " + target + "\r\n")));
        const Outcome result = outcome(withKey(post(server.url(), "question")));
        EXPECT_EQ(result.status(), 308) << target;
        EXPECT_EQ(result.body, "moved") << target;
    }
    EXPECT_EQ(other.connectionCount(), 0);
}

TEST_F(Redirects, APostIsNeverTurnedIntoAGet) {
    LoopbackServer server(alwaysAnswering(httpResponse("moved", "302 Found", "Location: /there\r\n")));
    EXPECT_EQ(outcome(post(server.url(), "question")).status(), 302);
    EXPECT_EQ(server.requests().size(), 1U);
}

TEST_F(Redirects, AreFollowedTenTimes) {
    LoopbackServer server(alwaysAnswering(httpResponse("moved", "302 Found", "Location: /again\r\n")));
    EXPECT_EQ(outcome(get(server.url())).error, "重定向次数过多。");
    EXPECT_EQ(server.requests().size(), 11U);
}

TEST_F(Redirects, AnEndlessBodyDoesNotHoldThemUp) {
    LoopbackServer server([](Connection& connection) {
        if (connection.readRequest().starts_with("GET /there ")) {
            connection.send(httpResponse("ok"));
            return;
        }
        connection.send("HTTP/1.1 302 Found\r\nLocation: /there\r\n\r\n");
        while (connection.send(std::string(16384, 'x'))) {
        }
    });
    EXPECT_EQ(outcome(get(server.url("/here"))).body, "ok");
}

TEST_F(Failures, OfConnectingNameTheirCause) {
    int port = 0;
    {
        const LoopbackServer gone(answering(""));
        port = gone.port();
    }
    const std::string url = "http://user:secret@127.0.0.1:" + std::to_string(port) + "/?key=secret";
    EXPECT_EQ(outcome(get(url)).error, "服务器 127.0.0.1 拒绝连接。");
    const std::string noHost = std::string(64, 'x') + ".invalid";  // too long for anyone to be asked
    EXPECT_EQ(outcome(get("http://" + noHost + "/")).error, "找不到服务器 " + noHost + "，请检查地址和网络连接。");
}

TEST_F(Failures, InsideTheBodyComeAfterWhatHasArrived) {
    std::binary_semaphore received(0);
    LoopbackServer server([&](Connection& connection) {
        connection.readRequest();
        connection.send(streamHead);
        connection.send("partial");
        received.acquire();
        connection.reset();
    });
    const Outcome result = outcome(get(server.url()), [&] { received.release(); });
    EXPECT_EQ(result.body, "partial");
    EXPECT_EQ(result.error, "连接被中断。");
}

TEST_F(Failures, ABodyThatIsShorterThanPromisedIsIncomplete) {
    for (const char* answer : {"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nshort",
                               "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nshort\r\n"}) {
        LoopbackServer server(answering(answer));
        const Outcome result = outcome(get(server.url()));
        EXPECT_EQ(result.body, "short");
        EXPECT_EQ(result.error, "响应不完整：服务器提前关闭了连接。");
    }
    LoopbackServer silent(answering(""));
    EXPECT_EQ(outcome(get(silent.url())).error, "服务器没有响应就关闭了连接。");
}

TEST_F(Failures, BytesBeyondTheLengthNeverReachTheNextResponse) {
    LoopbackServer server(alwaysAnswering(httpResponse("right") + "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nwrong"));
    EXPECT_EQ(data(get(server.url())).body, "right");
    EXPECT_EQ(data(get(server.url())).body, "right");
}

TEST_F(Failures, SilenceEndsARequestWhereverItFalls) {
    const std::string text = "请求超时：服务器长时间没有响应。";
    for (const char* beginning : {"", "HTTP/1.1 200", "HTTP/1.1 200 OK\r\nX-Slow: "}) {
        LoopbackServer server([&](Connection& connection) {
            connection.readRequest();
            connection.send(beginning);
            connection.waitForClose();
        });
        HTTPRequest request = get(server.url());
        request.timeout = 30ms;
        EXPECT_EQ(outcome(request).error, text) << beginning;
        server.waitForEnded(1);
        request.url.replace(0, 4, "https");  // the handshake is never answered
        EXPECT_EQ(outcome(request).error, text);
    }
    LoopbackServer server([](Connection& connection) {
        connection.readRequest();
        connection.send(streamHead);
        connection.send("partial");
        connection.waitForClose();
    });
    HTTPRequest request = get(server.url());
    request.timeout = 30ms;
    const Outcome result = outcome(std::move(request));
    EXPECT_EQ(result.body, "partial");
    EXPECT_EQ(result.error, text);
}

TEST_F(Failures, AnAnswerThatKeepsFlowingIsNeverTooLong) {
    constexpr auto timeout = 250ms;
    std::binary_semaphore received(0);
    LoopbackServer server([&](Connection& connection) {
        connection.readRequest();
        connection.send(streamHead);
        const auto end = std::chrono::steady_clock::now() + 2 * timeout;
        while (std::chrono::steady_clock::now() < end && connection.send("x")) received.acquire();
    });
    HTTPRequest request = get(server.url());
    request.timeout = timeout;
    EXPECT_EQ(outcome(std::move(request), [&] { received.release(); }).error, "");
}

class SecureConnectionsTest : public testing::Test {
protected:
    SecureConnectionsTest() { std::ofstream(caFile) << authority.certificate(); }

    Outcome outcome(const TestIdentity& identity) {
        server = std::make_unique<LoopbackServer>(LoopbackServer::Options{.identity = identity},
                                                  alwaysAnswering(httpResponse("secure")));
        URLSessionHTTPClient client(Environment({{"SSL_CERT_FILE", caFile}}));
        return loop.complete(fetch(client, withKey(post(server->url(), "question")), {}));
    }

    RunLoop loop;
    TestAuthority authority;
    TemporaryDirectory directory;
    const std::string caFile = directory.path() / "ca.pem";
    std::unique_ptr<LoopbackServer> server;
};

TEST_F(SecureConnectionsTest, TheRightCertificateIsTrustedAndHTTP2Offered) {
    const Outcome result = outcome(authority.issue("IP:127.0.0.1"));
    EXPECT_EQ(result.body, "secure");
    EXPECT_EQ(result.error, "");
    EXPECT_THAT(server->offeredProtocols(), Contains("h2"));
}

TEST_F(SecureConnectionsTest, AWrongCertificateIsRefusedBeforeAnythingIsSent) {
    EXPECT_EQ(outcome(authority.issue("DNS:elsewhere.test")).error,
              "证书与主机名不符：服务器出示的证书不属于 127.0.0.1。");
    EXPECT_THAT(server->requests(), testing::IsEmpty());
    EXPECT_EQ(outcome(authority.issue("IP:127.0.0.1", Validity::expired)).error, "服务器 127.0.0.1 的证书已过期。");
    EXPECT_THAT(server->requests(), testing::IsEmpty());
    EXPECT_EQ(outcome(TestAuthority("Unknown Authority").issue("IP:127.0.0.1")).error,
              "服务器 127.0.0.1 的证书不受信任：签发机构未知。");
    EXPECT_THAT(server->requests(), testing::IsEmpty());
    EXPECT_EQ(outcome(TestAuthority::selfSigned("IP:127.0.0.1")).error,
              "服务器 127.0.0.1 的证书不受信任：证书是自签名的。");
    EXPECT_THAT(server->requests(), testing::IsEmpty());
}

TEST_F(Connections, AreUsedAgain) {
    LoopbackServer server(alwaysAnswering(httpResponse("ok")));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(data(post(server.url(), "question")).body, "ok");
    EXPECT_EQ(server.connectionCount(), 1);
}

TEST_F(Connections, AreUsedAgainWhenAnAnswerWasDroppedJustBeforeItsEnd) {
    std::binary_semaphore dropped(0);
    LoopbackServer server([&](Connection& connection) {
        while (!connection.readRequest().empty()) {
            connection.send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n6\r\n[DONE]\r\n");
            dropped.acquire();
            connection.send("0\r\n\r\n");
        }
    });
    constexpr int count = 20;
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(loop.complete(firstChunk(client, get(server.url()))), "[DONE]");
        dropped.release();
    }
    EXPECT_LT(server.connectionCount(), count);  // the end may come too late now and then
}

TEST_F(Connections, OneThatTheServerClosedMeanwhileIsReplaced) {
    LoopbackServer server(answering(httpResponse("ok")));
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(data(post(server.url(), "question")).body, "ok");
        server.waitForEnded(i);
    }
    EXPECT_EQ(server.connectionCount(), 3);
}

TEST_F(Connections, ReachIPv6Addresses) {
    std::optional<LoopbackServer> server;
    try {
        server.emplace(LoopbackServer::Options{.address = LoopbackServer::Address::ipv6},
                       answering(httpResponse("six")));
    } catch (const std::runtime_error&) {
        GTEST_SKIP() << "this machine has no IPv6";
    }
    EXPECT_EQ(data(get(server->url())).body, "six");
}

TEST_F(Cancelling, ClosesAConnectionThatNeverAnswers) {
    std::promise<void> requested;
    LoopbackServer server([&](Connection& connection) {
        connection.readRequest();
        requested.set_value();
        connection.waitForClose();
    });
    TaskGroup tasks(loop);
    tasks.start([](HTTPClientProtocol& http, HTTPRequest request) -> Task<void> {
        const HTTPData data = co_await http.data(std::move(request));
        ADD_FAILURE() << data.body;
    }(client, get(server.url())));
    requested.get_future().wait();
    tasks.cancelAll();
    server.waitForEnded(1);
}

TEST_F(Cancelling, AStopEndsTheWaitAtOnce) {
    std::stop_source stop;
    LoopbackServer server([&](Connection& connection) {
        connection.readRequest();
        stop.request_stop();
        connection.waitForClose();
    });
    EXPECT_THROW(loop.complete(client.data(get(server.url())), stop.get_token()), CancellationError);
    server.waitForEnded(1);
}

TEST_F(Cancelling, AThousandStreamsLeaveNothing) {
    const long descriptors = descriptorCount();
    {
        LoopbackServer server([](Connection& connection) {
            const std::string request = connection.readRequest();
            const std::string path = request.substr(0, request.find(" HTTP"));
            connection.send(streamHead);
            for (int i = 0; i < 20; ++i) connection.send(path + "\n");
            connection.waitForClose();
        });
        URLSessionHTTPClient shortLived{Environment()};
        // The way that replies take: read on the network's loop, handed on to this one.
        const auto pieces = [&](const std::string& url) {
            return streamFrom<std::string>(shortLived.loop(),
                                           [&http = shortLived, url](StreamWriter<std::string>& writer) -> Task<void> {
                                               HTTPBytes bytes = co_await http.bytes(get(url));
                                               while (true) {
                                                   std::optional<std::string> chunk = co_await bytes.body.next();
                                                   if (!chunk) co_return;
                                                   writer.push(std::move(*chunk));
                                               }
                                           });
        };
        const auto first = [](AsyncStream<std::string> stream) -> Task<std::string> {
            std::optional<std::string> piece = co_await stream.next();
            co_return piece.value_or("");
        };
        constexpr int count = 1'000;
        for (int i = 0; i < count; ++i) {
            const std::string path = "/" + std::to_string(i);
            const std::string piece = loop.complete(first(pieces(server.url(path))));
            ASSERT_THAT(piece, StartsWith("GET " + path + "\n"));
        }
        server.waitForEnded(count);
        EXPECT_EQ(server.connectionCount(), count);
    }
    EXPECT_EQ(descriptorCount(), descriptors);
}

TEST_F(Cancelling, TheEndOfTheClientEndsItsStreamsAndTheirTasks) {
    LoopbackServer server([](Connection& connection) {
        connection.readRequest();
        connection.send(streamHead);
        connection.send("piece");
        connection.waitForClose();
    });
    auto ending = std::make_unique<URLSessionHTTPClient>(Environment());
    const auto marker = std::make_shared<int>(0);
    AsyncStream<std::string> stream = streamFrom<std::string>(
        ending->loop(), [marker, &http = *ending, url = server.url()](StreamWriter<std::string>& writer) -> Task<void> {
            writer.push(co_await firstChunk(http, get(url)));
            writer.push(co_await firstChunk(http, get(url + "never")));
            co_await http.data(get(url));
        });
    const auto next = [](AsyncStream<std::string>& source) -> Task<std::optional<std::string>> {
        std::optional<std::string> piece = co_await source.next();
        co_return piece;
    };
    EXPECT_EQ(loop.complete(next(stream)), "piece");
    EXPECT_EQ(loop.complete(next(stream)), "piece");
    ending.reset();
    EXPECT_THROW(loop.complete(next(stream)), CancellationError);
    EXPECT_EQ(marker.use_count(), 1);
    server.waitForEnded(3);
}

}  // namespace
}  // namespace ovrin
