#pragma once
// Keeps the sheet in a draft file while the user types: a couple of seconds after the last
// change (never on every key), written in the background through the crash-safe writer.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "common/IoError.h"
#include "common/IoStatus.h"
#include "fileutil/FileLock.h"
#include "readme/ReadMeSheet.h"
#include "readme/SheetDraft.h"
#include "ui/main/SheetSnapshot.h"

namespace brevalo::ui {

class DraftKeeper : public QObject {
    Q_OBJECT
public:
    // The quiet time after the last change, and the longest a change waits while typing
    // goes on without a pause.
    static constexpr int kQuietMs = 2000;
    static constexpr int kLongestWaitMs = 10000;

    // take: the sheet as it is now (waiting template bytes may stay bytes); unsaved: whether
    // it holds work no ReadMe holds; onFailure: told of a write that failed.
    DraftKeeper(std::string path, std::function<SheetSnapshot()> take,
                std::function<bool()> unsaved, std::function<void(const IoError&)> onFailure,
                QObject* parent);
    ~DraftKeeper() override;

    const std::string& path() const { return m_path; }

    // Something on the sheet changed: the draft follows after the quiet time.
    void Changed();
    // Writes the draft now if anything changed since it was last written (or when forced),
    // and waits until it is on disk.
    void Flush(bool force = false);
    bool Pending() const { return m_timer.isActive(); }

private:
    void StartWrite();
    void WriteDone();
    void Join();

    std::string m_path;
    std::function<SheetSnapshot()> m_take;
    std::function<bool()> m_unsaved;
    std::function<void(const IoError&)> m_onFailure;
    QTimer m_timer;
    QElapsedTimer m_waitingSince;
    std::thread m_writer;
    IoStatus m_status = IoStatus::Success();  // set by the writer, read after joining it
    bool m_writing = false;
    bool m_again = false;    // a change came while a write was under way
    bool m_written = false;  // this session has a draft on disk
    bool m_told = false;     // a failure is told once
    // Held from the first write while this copy runs, so no other start offers its draft.
    std::optional<FileLock> m_lock;
};

}  // namespace brevalo::ui
