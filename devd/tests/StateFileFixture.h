// A service on a state file in a folder of its own, restarted at will, and
// the file's text to read and to damage.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "DevdFixture.h"
#include "TempDir.h"

namespace devd_test {

namespace fs = std::filesystem;

class StateFileTest : public DevdTest {
protected:
    fs::path dir = Mkdtemp();
    std::string file = (dir / "state.json").string();

    ~StateFileTest() override { fs::remove_all(dir); }

    static fs::path Mkdtemp() {
        std::string name = (fs::temp_directory_path() / "devd-state-XXXXXX").string();
        EXPECT_NE(mkdtemp(name.data()), nullptr);
        return name;
    }
    // A new service on the state file, as at a restart; the error text of its load.
    std::string Restart() {
        ServiceOptions o = Opts();
        o.stateFile = file;
        service = std::make_unique<Service>(o);
        return service->Load();
    }
    // A restart loads the state as it is now.
    void ExpectRestartKeepsTheState() {
        const json state = service->StateJson();
        ASSERT_EQ(Restart(), "");
        EXPECT_EQ(service->StateJson(), state);
    }
    std::string Text() const { return TextOf(file); }
    void Write(const std::string& text) const { WriteText(file, text); }
    // The file's lines, without their newlines; and a file of such lines.
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        std::istringstream in(Text());
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    void WriteLines(const std::vector<std::string>& lines) const {
        std::string text;
        for (const std::string& line : lines) text += line + "\n";
        Write(text);
    }
    // The records after the snapshot: the lines that carry a number, but for its head.
    size_t Records() const {
        const std::string t = Text();
        size_t n = 0;
        for (size_t at = t.find("\n{\"seq\":"); at != std::string::npos; at = t.find("\n{\"seq\":", at + 1)) ++n;
        return n;
    }
    json Snapshot(const json& deals, long long feedbackSeq) const {
        return {{"format", "velk-devd state 2"},
                {"feedbackSeq", feedbackSeq},
                {"deals", deals},
                {"accounts", json::array()}};
    }
};

}  // namespace devd_test
