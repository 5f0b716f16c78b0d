/*
 * Runs a crash-safe write as a small state machine over the platform's file calls. A writer goes
 * from Open through Sealed to Committed as its temporary is filled, flushed and put in place; a
 * failed step moves it to Failed, where the first error is kept. The cleanup functions list a
 * folder, have interrupted writes in place restored, and then delete temporaries that are old
 * enough.
 */
#include "fileutil/FileIo.h"

#include <optional>
#include <unordered_set>
#include <utility>

#include "fileutil/FileIoPlatform.h"
#include "fileutil/PathText.h"

namespace brevalo {

struct AtomicFileWriter::Impl {
    enum class State { Open, Sealed, Failed, Committed };

    fileio::TempFile temp;
    State state = State::Open;
    IoError failure;  // the first error, repeated by every later call

    // Gives up the temporary; the target was never touched.
    IoStatus Fail(IoError error, bool stillOpen) {
        // False after FlushAndClose, which closes the file even on error; a second close could hit
        // a descriptor already reused elsewhere.
        if (stillOpen) {
            fileio::CloseQuietly(temp);
        }
        fileio::RemoveQuietly(temp.path);
        // Tells the destructor that nothing is left to close or remove.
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
    // Impl has no destructor of its own, so overwriting m_impl would leave the old temporary on
    // disk. Handing it to a local writer lets that writer's destructor clean up. Self-assignment
    // is skipped because it would discard the write.
    if (this != &other) {
        AtomicFileWriter abandoned(std::move(*this));
        m_impl = std::move(other.m_impl);
    }
    return *this;
}

AtomicFileWriter::~AtomicFileWriter() {
    // A moved-from writer owns nothing.
    if (!m_impl) {
        return;
    }
    if (m_impl->state == Impl::State::Open) {
        fileio::CloseQuietly(m_impl->temp);
    }
    // A sealed temporary is already closed and only needs removing.
    if (m_impl->state == Impl::State::Open || m_impl->state == Impl::State::Sealed) {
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
    // The descriptor is closed by now. The state stays as it is, so sealed content can still be
    // committed after this refusal.
    if (m_impl->state != Impl::State::Open) {
        return IoError{m_impl->temp.target, "already sealed"};
    }
    if (IoStatus error = fileio::WriteAll(m_impl->temp, bytes); error.failed()) {
        return m_impl->Fail(std::move(error).error(), true);
    }
    return IoStatus::Success();
}

IoStatus AtomicFileWriter::Seal() {
    if (!m_impl) {
        return IoError{{}, "no file"};
    }
    if (m_impl->state == Impl::State::Failed) {
        return m_impl->failure;
    }
    if (m_impl->state != Impl::State::Open) {
        return IoStatus::Success();
    }
    if (IoStatus error = fileio::FlushAndClose(m_impl->temp); error.failed()) {
        return m_impl->Fail(std::move(error).error(), false);
    }
    m_impl->state = Impl::State::Sealed;
    return IoStatus::Success();
}

IoStatus AtomicFileWriter::Commit() {
    // Seal also catches a moved-from writer, so m_impl is set below.
    if (IoStatus error = Seal(); error.failed()) {
        return error;
    }
    // A second Commit must stop here, as the temporary is gone after the first.
    if (m_impl->state == Impl::State::Committed) {
        return IoStatus::Success();
    }
    if (IoStatus error = fileio::ReplaceTarget(m_impl->temp); error.failed()) {
        return m_impl->Fail(std::move(error).error(), false);
    }
    m_impl->state = Impl::State::Committed;
    return IoStatus::Success();
}

void AtomicFileWriter::RemoveStaleTemporariesBeside(std::chrono::seconds maxAge) const {
    if (!m_impl) {
        return;
    }
    const std::string dir(DirectoryPart(m_impl->temp.destination));
    const std::string own(FileNamePart(m_impl->temp.destination));
    const std::string ownTemp(FileNamePart(m_impl->temp.path));
    const auto files = fileio::RegularFilesWithAge(dir);
    fileio::RestoreInterruptedWrites(dir, files, maxAge.count());
    std::unordered_set<std::string> names;
    for (const auto& file : files) {
        names.insert(file.first);
    }
    for (const auto& [entry, age] : files) {
        // An age equal to maxAge is still kept: with 3600, removal starts at 3601 seconds.
        if (age <= maxAge.count() || entry == ownTemp) {
            continue;
        }
        const std::optional<std::string> made = fileio::TempTargetName(entry);
        // On POSIX, ".a.ini.x1Y2z3" yields "a.ini"; it is removed only if that is this writer's
        // own file or is in the listing.
        if (made && (*made == own || names.count(*made) != 0) &&
            fileio::IsTempNameOf(entry, *made)) {
            fileio::RemoveQuietly(dir + entry);
        }
    }
}

IoStatus WriteFileAtomically(const std::string& path, std::string_view bytes) {
    auto writer = AtomicFileWriter::Create(path);
    if (!writer) {
        return writer.error();
    }
    if (IoStatus error = writer->Append(bytes); error.failed()) {
        return error;
    }
    return writer->Commit();
}

// Entries are appended to dir as it stands, so dir must end in a separator or be empty.
void RemoveStaleTemporaries(const std::string& dir, const std::vector<std::string>& names,
                            std::chrono::seconds maxAge) {
    const auto files = fileio::RegularFilesWithAge(dir);
    fileio::RestoreInterruptedWrites(dir, files, maxAge.count());
    for (const auto& [entry, age] : files) {
        if (age <= maxAge.count()) {
            continue;
        }
        for (const std::string& name : names) {
            if (fileio::IsTempNameOf(entry, name)) {
                fileio::RemoveQuietly(dir + entry);
                break;
            }
        }
    }
}

void RemoveStaleTemporariesMatching(const std::string& dir,
                                    const std::function<bool(std::string_view)>& isTarget,
                                    std::chrono::seconds maxAge) {
    const auto files = fileio::RegularFilesWithAge(dir);
    fileio::RestoreInterruptedWrites(dir, files, maxAge.count());
    for (const auto& [entry, age] : files) {
        if (age <= maxAge.count()) {
            continue;
        }
        const std::optional<std::string> made = fileio::TempTargetName(entry);
        // On POSIX a very long target name reaches isTarget in its shortened form.
        if (made && isTarget(*made) && fileio::IsTempNameOf(entry, *made)) {
            fileio::RemoveQuietly(dir + entry);
        }
    }
}

}  // namespace brevalo
