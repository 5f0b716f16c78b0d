#include "readme/ReadMeFile.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <utility>

#include "fileutil/IoReasons.h"
#include "settings/TemplateSource.h"

namespace brevalo {

namespace {

// Big fields are encoded in pieces of this many bytes, and the bytes go to the file once
// about as many have gathered: small enough to stay in the cache, large enough that the
// calls cost nothing.
constexpr std::size_t kPiece = 64 * 1024;

bool IsUtf8Continuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Encodes the pieces of the ReadMe into a buffer, which it hands to the file (when there
// is one) whenever a piece's worth has gathered.
class EncodingSink : public PieceSink {
public:
    explicit EncodingSink(AtomicFileWriter* file, std::string path = {})
        : m_file(file), m_path(std::move(path)) {}

    IoStatus PutText(std::string_view text) override {
        while (!text.empty()) {
            std::size_t length = std::min(kPiece, text.size());
            while (length < text.size() && IsUtf8Continuation(text[length])) {
                ++length;  // a piece ends between two characters
            }
            m_encoder.Append(text.substr(0, length), m_bytes);
            text.remove_prefix(length);
            if (IoStatus status = Flush(kPiece); status.failed()) {
                return status;
            }
        }
        return IoStatus::Success();
    }

    ComposeStatus PutTemplate(const TemplateSource& source) override {
        // Straight from the file to the encoder, a piece at a time.
        IoStatus written = IoStatus::Success();
        IoStatus read = source.AppendCp932(m_encoder, m_bytes, [&] {
            written = Flush(kPiece);
            return written.ok();
        });
        if (written.failed()) {
            return std::move(written).error();
        }
        if (read.failed()) {
            return TemplateFailure{std::move(read).error()};
        }
        return ComposeStatus::Success();
    }

    IoStatus EndLine() override {
        m_bytes.append("\r\n");
        return Flush(kPiece);
    }

    // Hands over what is left.
    IoStatus Finish() { return Flush(1); }

    std::string& Bytes() { return m_bytes; }
    std::vector<char32_t> TakeUnmappable() { return m_encoder.TakeUnmappable(); }

private:
    IoStatus Flush(std::size_t atLeast) {
        if (m_file == nullptr || m_bytes.size() < atLeast) {
            return IoStatus::Success();
        }
        m_written += m_bytes.size();
        if (m_written > kMaxReadMeBytes) {
            // 開く would refuse it: a file the program cannot read back is not written.
            return IoError{m_path, TooLargeReason(kMaxReadMeBytes)};
        }
        IoStatus status = m_file->Append(m_bytes);
        m_bytes.clear();
        return status;
    }

    AtomicFileWriter* m_file;
    std::string m_path;
    std::size_t m_written = 0;
    cp932::Encoder m_encoder;
    std::string m_bytes;
};

}  // namespace

Expected<cp932::EncodeResult, ComposeFailure> EncodeReadMe(const ReadMeSheet& sheet,
                                                           std::string_view cutLine1,
                                                           std::string_view cutLine2) {
    EncodingSink sink(nullptr);
    ComposeStatus status = ComposeReadMe(sheet, cutLine1, cutLine2, sink);
    if (status.failed()) {
        return MakeUnexpected(std::move(status).error());
    }
    return cp932::EncodeResult{std::move(sink.Bytes()), sink.TakeUnmappable()};
}

Expected<WrittenReadMe, ComposeFailure> WriteReadMeBeside(const std::string& path,
                                                          const ReadMeSheet& sheet,
                                                          std::string_view cutLine1,
                                                          std::string_view cutLine2) {
    if (std::optional<CutLineFailure> failure = CheckCutLines(cutLine1, cutLine2)) {
        return MakeUnexpected(ComposeFailure(*failure));
    }
    Expected<AtomicFileWriter, IoError> file = AtomicFileWriter::Create(path);
    if (!file) {
        return MakeUnexpected(ComposeFailure(file.error()));
    }
    // A Save killed earlier left its temporary here; no start-up looks in this folder.
    file->RemoveStaleTemporariesBeside(std::chrono::minutes(1));
    EncodingSink sink(&*file, path);
    ComposeStatus status = ComposeReadMe(sheet, cutLine1, cutLine2, sink);
    if (status.ok()) {
        if (IoStatus finished = sink.Finish(); finished.failed()) {
            status = std::move(finished).error();
        }
    }
    if (status.failed()) {
        return MakeUnexpected(std::move(status).error());  // the writer removes its file
    }
    return WrittenReadMe{std::move(*file), sink.TakeUnmappable()};
}

}  // namespace brevalo
