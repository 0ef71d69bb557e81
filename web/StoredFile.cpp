/*
 * Mirrors one stored text in a file, with stored_ remembering what the store last gave or
 * accepted. The constructor copies store to file, so it must run before the file's first reader.
 * Keep goes the other way and compares with stored_, so an unchanged file costs a read but no
 * write.
 */
#include "web/StoredFile.h"

#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

#include "engine/base/Log.h"

namespace Quellbank::Web {
namespace {

std::optional<std::string> ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

StoredFile::StoredFile(TextStore& store, std::filesystem::path file, std::string key)
    : store_(store), file_(std::move(file)), key_(std::move(key)) {
    stored_ = store_.Read(key_);
    if (!stored_) {
        return;
    }
    // The folder's error needs no test: without it the stream fails to open and the flush reports
    // that.
    std::error_code error;
    std::filesystem::create_directories(file_.parent_path(), error);
    std::ofstream out(file_, std::ios::binary | std::ios::trunc);
    out << *stored_;
    if (!out.flush()) {
        Engine::Log::Warning("the stored \"" + key_ + "\" could not be put back in \"" +
                             file_.string() + "\"");
    }
}

void StoredFile::Keep() {
    const std::optional<std::string> text = ReadText(file_);
    if (!text || text == stored_) {
        return;
    }
    if (!store_.Write(key_, *text)) {
        if (!warned_) {
            Engine::Log::Warning("the browser refused to store \"" + key_ +
                                 "\"; the progress lasts until the page is closed");
            warned_ = true;
        }
        return;
    }
    stored_ = *text;
    // A success rearms the warning for a later refusal.
    warned_ = false;
}

}  // namespace Quellbank::Web
