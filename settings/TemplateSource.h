#pragma once
// Where a template field's text comes from while nobody has shown or edited it: the template
// file as the reset checked it, read again whenever its text is needed and never kept. The
// core reads it and encodes it for Save; a window only holds it.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "codepage/Cp932.h"
#include "common/Expected.h"
#include "common/IoStatus.h"
#include "settings/TemplateFile.h"

namespace brevalo {

class TemplateSource {
public:
    // No source.
    TemplateSource() = default;
    static TemplateSource OfFile(TemplateHandle checked);

    explicit operator bool() const { return m_state != nullptr; }
    // The same source, not merely one with equal bytes.
    bool operator==(const TemplateSource& other) const { return m_state == other.m_state; }

    const std::string& path() const;
    // Both are the same file, checked with the same identity, size and time, and it is still
    // that file now.
    bool SameCheckedFile(const TemplateSource& other) const;
    // Whether the file is still the one the reset checked (its identity, size and time),
    // without reading it.
    IoStatus Check() const;
    // The bytes as the reset checked them, read now: a file gone, replaced or changed since
    // then (or while it is read) is a failure that says so.
    Expected<std::string, IoError> Bytes() const;
    // What DecodeTemplate makes of Bytes().
    Expected<std::string, IoError> Text() const;
    // Appends the CP932 of Text() to out as cp932::Encode writes it, a piece at a time from
    // the file (never all of it in memory); after each piece, pieceDone may take what out
    // holds, and stops the work by returning false (the source then gives success). A
    // failure is the file's: unreadable, or no longer the one checked.
    IoStatus AppendCp932(cp932::Encoder& encoder, std::string& out,
                         const std::function<bool()>& pieceDone) const;

private:
    std::shared_ptr<const TemplateHandle> m_state;
};

}  // namespace brevalo
