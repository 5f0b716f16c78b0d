#include "ui/main/DraftKeeper.h"

#include <QDateTime>

#include <utility>

#include "readme/DraftFolder.h"

namespace brevalo::ui {

namespace {

std::string NowText() {
    return QDateTime::currentDateTime()
        .toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"))
        .toStdString();
}

}  // namespace

DraftKeeper::DraftKeeper(std::string path, std::function<SheetSnapshot()> take,
                         std::function<bool()> unsaved,
                         std::function<void(const IoError&)> onFailure, QObject* parent)
    : QObject(parent),
      m_path(std::move(path)),
      m_take(std::move(take)),
      m_unsaved(std::move(unsaved)),
      m_onFailure(std::move(onFailure)) {
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] { StartWrite(); });
}

DraftKeeper::~DraftKeeper() {
    Join();
}

void DraftKeeper::Changed() {
    if (!m_timer.isActive()) {
        m_waitingSince.start();
    } else if (m_waitingSince.elapsed() >= kLongestWaitMs) {
        return;  // typing without a pause: the write already due goes ahead
    }
    m_timer.start(kQuietMs);
}

void DraftKeeper::StartWrite() {
    m_timer.stop();
    if (m_writing) {
        m_again = true;
        return;
    }
    SheetDraft draft;
    draft.state = m_unsaved() ? DraftState::Unsaved : DraftState::Saved;
    if (draft.state == DraftState::Saved && !m_written) {
        return;  // nothing typed yet: no draft at all
    }
    // The lock is taken before the draft is first written, not at the start, so a session
    // that types nothing leaves the folder as it was; without it (a folder that takes no
    // lock file) the draft is kept all the same.
    if (!m_lock) {
        if (auto lock = LockDraft(m_path); lock && lock->has_value()) {
            m_lock = std::move(**lock);
        }
    }
    draft.time = NowText();
    SheetSnapshot snapshot = m_take();
    Join();
    m_writing = true;
    // Making the texts and template bytes into the sheet's text and writing a big sheet
    // stay off the window's thread.
    m_writer = std::thread(
        [this, path = m_path, draft = std::move(draft), snapshot = std::move(snapshot)]() mutable {
            draft.sheet = WithTemplatesAsText(SheetOf(std::move(snapshot)));
            m_status = WriteDraft(path, draft);
            QMetaObject::invokeMethod(
                this, [this] { WriteDone(); }, Qt::QueuedConnection);
        });
}

void DraftKeeper::WriteDone() {
    if (!m_writing) {
        return;  // a Flush has taken it already
    }
    Join();
    m_writing = false;
    if (m_status.ok()) {
        m_written = true;
    } else if (!m_told) {
        m_told = true;
        m_onFailure(m_status.error());
    }
    if (std::exchange(m_again, false)) {
        StartWrite();
    }
}

void DraftKeeper::Flush(bool force) {
    if (m_timer.isActive() || force) {
        StartWrite();
    }
    while (m_writing) {
        Join();
        WriteDone();  // may start the write of a change that came meanwhile
    }
}

void DraftKeeper::Join() {
    if (m_writer.joinable()) {
        m_writer.join();
    }
}

}  // namespace brevalo::ui
