#pragma once
#include <chrono>
#include <functional>
#include <string>
#include <vector>

// A terminal a test can look at: a tmux server of its own with one pane of
// the given size, in which a shell runs command. What the pane shows is read
// with capture-pane, as a user would see it. The server ends with the object.
class TmuxPane {
public:
    TmuxPane(int columns, int rows, const std::string& command);
    ~TmuxPane();
    TmuxPane(const TmuxPane&) = delete;
    TmuxPane& operator=(const TmuxPane&) = delete;

    // The rows shown, trailing blanks removed.
    std::vector<std::string> screen() const;
    // The cursor's column and row, from 0.
    std::pair<int, int> cursor() const;
    void resize(int columns);
    // Keys as tmux names them ("C-c").
    void sendKeys(const std::string& keys);
    // Waits up to bound for the screen to satisfy ready; false when it never did.
    bool waitFor(const std::function<bool(const std::vector<std::string>&)>& ready,
                 std::chrono::milliseconds bound = std::chrono::seconds(10)) const;

private:
    std::string run(std::vector<std::string> args) const;
    std::string socket_;
};

// A word for the shell: in single quotes.
std::string ShellQuoted(const std::string& word);
