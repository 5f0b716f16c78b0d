#include "fileutil/FileIo.h"

#include <utility>

#include "fileutil/FileIoPlatform.h"

namespace brevalo {

struct AtomicFileWriter::Impl {
    enum class State { Open, Failed, Committed };

    fileio::TempFile temp;
    State state = State::Open;
    IoError failure;  // the first error, repeated by every later call

    // Gives up the temporary; the target was never touched.
    IoStatus Fail(IoError error, bool stillOpen) {
        if (stillOpen) {
            fileio::CloseQuietly(temp);
        }
        fileio::RemoveQuietly(temp.path);
        state = State::Failed;
        failure = std::move(error);
        return failure;
    }
};

Expected<AtomicFileWriter, IoError> AtomicFileWriter::Create(const std::string& path) {
    auto temp = fileio::CreateTempBeside(path);
    if (!temp) {
        return MakeUnexpected(temp.error());
    }
    AtomicFileWriter writer;
    writer.m_impl = std::make_unique<Impl>();
    writer.m_impl->temp = std::move(*temp);
    return writer;
}

AtomicFileWriter::AtomicFileWriter(AtomicFileWriter&& other) noexcept = default;
AtomicFileWriter& AtomicFileWriter::operator=(AtomicFileWriter&& other) noexcept {
    if (this != &other) {
        AtomicFileWriter abandoned(std::move(*this));
        m_impl = std::move(other.m_impl);
    }
    return *this;
}

AtomicFileWriter::~AtomicFileWriter() {
    if (m_impl && m_impl->state == Impl::State::Open) {
        fileio::CloseQuietly(m_impl->temp);
        fileio::RemoveQuietly(m_impl->temp.path);
    }
}

IoStatus AtomicFileWriter::Append(std::string_view bytes) {
    if (!m_impl) {
        return IoError{{}, "no file"};
    }
    if (m_impl->state == Impl::State::Failed) {
        return m_impl->failure;
    }
    if (m_impl->state == Impl::State::Committed) {
        return IoError{m_impl->temp.target, "already committed"};
    }
    if (IoStatus written = fileio::WriteAll(m_impl->temp, bytes); written.failed()) {
        return m_impl->Fail(std::move(written).error(), true);
    }
    return IoStatus::Success();
}

IoStatus AtomicFileWriter::Commit() {
    if (!m_impl) {
        return IoError{{}, "no file"};
    }
    if (m_impl->state == Impl::State::Failed) {
        return m_impl->failure;
    }
    if (m_impl->state == Impl::State::Committed) {
        return IoStatus::Success();
    }
    if (IoStatus flushed = fileio::FlushAndClose(m_impl->temp); flushed.failed()) {
        return m_impl->Fail(std::move(flushed).error(), false);
    }
    if (IoStatus replaced = fileio::ReplaceTarget(m_impl->temp); replaced.failed()) {
        return m_impl->Fail(std::move(replaced).error(), false);
    }
    m_impl->state = Impl::State::Committed;
    return IoStatus::Success();
}

IoStatus WriteFileAtomically(const std::string& path, std::string_view bytes) {
    auto writer = AtomicFileWriter::Create(path);
    if (!writer) {
        return writer.error();
    }
    if (IoStatus appended = writer->Append(bytes); appended.failed()) {
        return appended;
    }
    return writer->Commit();
}

}  // namespace brevalo
