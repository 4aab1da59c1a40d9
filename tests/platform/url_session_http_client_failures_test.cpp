#include <chrono>
#include <fstream>
#include <memory>
#include <semaphore>
#include <string>
#include <thread>
#include <utility>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fakes/temporary_directory.h"
#include "fakes/test_certificates.h"
#include "platform/url_session_http_client_fixture.h"

using namespace std::chrono_literals;
using testing::Contains;

namespace ovrin {
namespace {

using Failures = URLSessionHTTPClientTest;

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

TEST_F(Failures, WhatArrivedWhileTheLoopWasHeldUpIsNoSilence) {
    std::binary_semaphore isHeldUp(0);
    std::binary_semaphore isSent(0);
    LoopbackServer server([&](Connection& connection) {
        connection.readRequest();
        connection.send(streamHead);
        connection.send("a");
        isHeldUp.acquire();
        connection.send("b");
        isSent.release();
        connection.waitForClose();
    });
    HTTPRequest request = get(server.url());
    request.timeout = 100ms;
    const Outcome result = outcome(request, [&, hasHeldUp = false]() mutable {
        if (std::exchange(hasHeldUp, true)) return;
        client.loop().post([&] {
            isHeldUp.release();
            isSent.acquire();
            const auto end = client.loop().now() + 2 * request.timeout;
            while (client.loop().now() < end) std::this_thread::yield();
        });
    });
    EXPECT_EQ(result.body, "ab");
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

}  // namespace
}  // namespace ovrin
