#pragma once
#include <string>

// A fresh folder under the system's temporary folder, removed with all it
// holds at the end.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    // path()/name
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    // Writes a file there, with the given mode bits.
    void write(const std::string& name, const std::string& text, unsigned mode = 0644) const;
    // A file's text; "" when there is none.
    std::string read(const std::string& name) const;

private:
    std::string path_;
};
