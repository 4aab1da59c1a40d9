#include "desktop/practice_updates.h"

#include <cstdlib>
#include <fstream>
#include <memory>

#include <glib.h>

#include "base/error.h"
#include "base/files.h"
#include "fakes/child_process.h"

namespace ovrin {
namespace {

namespace fs = std::filesystem;

const std::string host = "updates.ovrin.test";
// Of the public key that ovrin_updating is built with.
constexpr const char* privateKey =
    "-----BEGIN PRIVATE KEY-----\n"
    "MC4CAQAwBQYDK2VwBCIEIEAhZsRlMS9iCpuX7l81hE4XUV/FgKBlBdIgtwBBKVod\n"
    "-----END PRIVATE KEY-----\n";
constexpr std::size_t generous = std::size_t{64} << 20U;  // bytes

std::string searchPath() {
    const char* const path = std::getenv("PATH");
    return path == nullptr ? "/usr/bin:/bin" : path;
}

void run(std::vector<std::string> arguments) {
    const std::string name = arguments.front();
    ChildProcess program({.arguments = std::move(arguments), .environment = {"PATH=" + searchPath()}});
    if (program.waitForEnd() != 0) throw Error(name + " has failed");
}

std::string osInformation(const char* key) {
    const std::unique_ptr<char, decltype(&g_free)> value(g_get_os_info(key), g_free);
    return value ? value.get() : "";
}

}  // namespace

PracticeUpdates::PracticeUpdates(const std::string& packageVersion, std::string_view notes, std::size_t size)
    : server_({.identity = authority_.issue("DNS:" + host), .place = LoopbackServer::Place::behindProxy},
              [this](LoopbackServer::Connection& connection) { answer(connection); }) {
    write("authorities.pem", authority_.certificate());
    write("key.pem", privateKey);
    write("notes.md", notes);
    write("package/usr/share/ovrin/content", std::string(size, ' '));
    makeStandIns();
    publish(packageVersion);
}

std::vector<std::string> PracticeUpdates::environment() const {
    return {"PATH=" + (folder_.path() / "bin").string() + ":" + searchPath(),
            "https_proxy=http://127.0.0.1:" + std::to_string(server_.port()), "no_proxy=127.0.0.1",
            "SSL_CERT_FILE=" + (folder_.path() / "authorities.pem").string()};
}

std::string PracticeUpdates::package() const {
    return files::readFile(folder_.path() / "package.deb", generous);
}

void PracticeUpdates::write(const std::string& name, std::string_view content) const {
    fs::create_directories((folder_.path() / name).parent_path());
    std::ofstream(folder_.path() / name, std::ios::binary) << content;
}

void PracticeUpdates::makeStandIns() const {
    write("bin/dpkg-query", "#!/bin/sh\necho \"ovrin: $2\"\n");
    write("bin/dpkg", "#!/bin/sh\necho amd64\n");
    for (const char* const name : {"bin/dpkg-query", "bin/dpkg"}) {
        fs::permissions(folder_.path() / name, fs::perms::owner_all);
    }
}

void PracticeUpdates::publish(const std::string& packageVersion) const {
    const auto file = [this](const char* name) { return (folder_.path() / name).string(); };
    write("package/DEBIAN/control", "Package: ovrin\nVersion: " + packageVersion +
                                        "\nArchitecture: amd64\nMaintainer: Test <test@localhost>\n"
                                        "Description: Nothing but a name\n");
    run({"dpkg-deb", "-Znone", "--root-owner-group", "--build", file("package")});
    const std::string script = OVRIN_SOURCE_DIR "/tools/make_update_feed";
    run({"python3", script, "add", file("feed.xml"), file("package.deb"), "--key", file("key.pem"), "--url",
         "https://" + host + "/package.deb", "--distribution", osInformation(G_OS_INFO_KEY_ID), "--release",
         osInformation(G_OS_INFO_KEY_VERSION_ID), "--notes", file("notes.md")});
}

void PracticeUpdates::answer(LoopbackServer::Connection& connection) const {
    for (std::string request = connection.readRequest(); !request.empty(); request = connection.readRequest()) {
        const std::string name = request.substr(5, request.find(' ', 5) - 5);
        connection.send(httpResponse(files::readFile(folder_.path() / name, generous)));
    }
}

}  // namespace ovrin
