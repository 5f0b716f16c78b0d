#include "ui/defaults/TemplatePreparation.h"

#include <QStringView>

#include <string_view>
#include <utility>

#include "settings/TemplateFile.h"
#include "ui/common/TextArea.h"

namespace brevalo::ui {

TemplatePreparation::TemplatePreparation(std::array<TextArea*, 5> areas, QObject* parent)
    : QObject(parent), m_areas(areas) {
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] { Start(); });
    for (std::size_t i = 0; i < m_areas.size(); ++i) {
        // Every change counts, the area's own filling and an undo included: a result is
        // current only while the text is exactly the one it was made of.
        connect(m_areas[i], &QPlainTextEdit::textChanged, this, [this, i] { Changed(i); });
    }
}

TemplatePreparation::~TemplatePreparation() {
    m_stop = true;
    if (m_worker.joinable()) {
        m_worker.join();
    }
}

void TemplatePreparation::Changed(std::size_t i) {
    // What was made for the text before stays until the next pause: freeing megabytes here
    // would hold up the key.
    ++m_changes[i];
    if (m_enabled && m_areas[i]->edited()) {
        m_timer.start(kQuietMs);
    }
}

void TemplatePreparation::Unskipped(std::size_t i) {
    if (m_enabled && m_areas[i]->edited() && !Ready(i)) {
        m_timer.start(kQuietMs);
    }
}

void TemplatePreparation::Start() {
    if (m_running) {
        m_again = true;
        return;
    }
    if (!m_enabled) {
        return;
    }
    std::vector<Job> jobs;
    // Freed by the worker, off the window's thread.
    std::vector<cp932::EncodeResult> stale = std::move(m_stale);
    m_stale.clear();
    for (std::size_t i = 0; i < m_areas.size(); ++i) {
        if (m_prepared[i] && !Ready(i)) {
            stale.push_back(std::move(m_prepared[i]->result));
            m_prepared[i].reset();
        }
        if (m_areas[i]->edited() && !Ready(i) && !(m_skipped && m_skipped(i))) {
            // The text itself is taken here, on the window's thread; only encoding goes off it.
            jobs.push_back(Job{i, m_changes[i], m_areas[i]->text(), std::nullopt});
        }
    }
    if (jobs.empty()) {
        m_stale = std::move(stale);
        return;
    }
    m_jobs = std::move(jobs);
    m_running = true;
    const std::uint64_t run = ++m_runs;
    m_worker = std::thread([this, run, stale = std::move(stale)]() mutable {
        stale.clear();
        for (Job& job : m_jobs) {
            if (m_stop) {
                break;
            }
            const QStringView units(job.text);
            job.result = EncodeTemplateUtf16(
                std::u16string_view(units.utf16(), static_cast<std::size_t>(units.size())));
            job.text = QString();
        }
        QMetaObject::invokeMethod(
            this, [this, run] { Done(run); }, Qt::QueuedConnection);
    });
}

void TemplatePreparation::Done(std::uint64_t run) {
    // A run OK took already has been collected; a later one is not waited for from here.
    if (run == m_runs && Collect() && std::exchange(m_again, false)) {
        Start();
    }
}

bool TemplatePreparation::Collect() {
    if (!m_running) {
        return false;  // taken already, by OK
    }
    m_worker.join();
    m_running = false;
    for (Job& job : m_jobs) {
        // A text changed while it was encoded is of no use.
        if (job.result && job.tag == m_changes[job.area]) {
            m_prepared[job.area] = Prepared{job.tag, std::move(*job.result)};
        } else if (job.result) {
            m_stale.push_back(std::move(*job.result));
        }
    }
    m_jobs.clear();
    return true;
}

std::optional<cp932::EncodeResult> TemplatePreparation::TakeCurrent(std::size_t i) {
    if (m_running) {
        for (const Job& job : m_jobs) {
            if (job.area == i && job.tag == m_changes[i]) {
                (void)Collect();  // under way and current: waited for
                if (std::exchange(m_again, false)) {
                    m_timer.start(kQuietMs);  // the change that came meanwhile
                }
                break;
            }
        }
    }
    if (!Ready(i)) {
        return std::nullopt;
    }
    std::optional<cp932::EncodeResult> result = std::move(m_prepared[i]->result);
    m_prepared[i].reset();
    return result;
}

}  // namespace brevalo::ui
