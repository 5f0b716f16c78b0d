#pragma once
// The bytes of an edited template area made while the user pauses, so that OK finds them
// ready: a little after the last change the area's text is taken on the window's thread and
// encoded (EncodeTemplateUtf16) on a worker thread, tagged with the area's count of changes.
// OK takes a result only while no change came after it; anything else OK makes itself.

#include <QObject>
#include <QString>
#include <QTimer>

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "settings/UserDefaults.h"

namespace brevalo::ui {

class TextArea;

class TemplatePreparation : public QObject {
    Q_OBJECT
public:
    // The quiet time after an area's last change: short enough to be done before a user who
    // stops typing reaches OK, long enough that a typist's keys never wait for a snapshot.
    static constexpr int kQuietMs = 300;

    // areas by kTemplateOrder.
    TemplatePreparation(std::array<TextArea*, 5> areas, QObject* parent);
    // Waits for the worker; what it was making goes.
    ~TemplatePreparation() override;

    // Off, nothing more is prepared (what is ready stays usable); on by default.
    void SetEnabled(bool on) { m_enabled = on; }
    // Area i is not prepared while skipped(i): OK makes its bytes cheaply another way.
    void SetSkipped(std::function<bool(std::size_t)> skipped) { m_skipped = std::move(skipped); }
    // Area i is skipped no longer: an edit that waited on it is prepared after the quiet time.
    void Unskipped(std::size_t i);

    // The bytes of area i's text as it is now, when they are ready or being made (then waited
    // for); nothing when the text changed since, or was never prepared. Handed over: a second
    // call gives nothing until the area is prepared again.
    std::optional<cp932::EncodeResult> TakeCurrent(std::size_t i);
    // Bytes made for area i's text as it is now (by an OK that did not close the dialog):
    // the next OK takes them while no change comes after.
    void Keep(std::size_t i, cp932::EncodeResult bytes) {
        m_prepared[i] = Prepared{m_changes[i], std::move(bytes)};
    }
    // Area i's bytes are ready for its text as it is now (not under way: made).
    bool Ready(std::size_t i) const { return m_prepared[i] && m_prepared[i]->tag == m_changes[i]; }

private:
    struct Job {
        std::size_t area = 0;
        std::uint64_t tag = 0;  // the area's change count when its text was taken
        QString text;
        std::optional<cp932::EncodeResult> result;
    };
    struct Prepared {
        std::uint64_t tag = 0;
        cp932::EncodeResult result;
    };

    void Changed(std::size_t i);
    void Start();
    void Done(std::uint64_t run);
    // Waits for the worker and keeps what it made; false when none ran.
    bool Collect();

    std::array<TextArea*, 5> m_areas;
    std::array<std::uint64_t, 5> m_changes{};
    std::array<std::optional<Prepared>, 5> m_prepared;
    QTimer m_timer;
    bool m_enabled = true;
    std::function<bool(std::size_t)> m_skipped;
    bool m_running = false;
    bool m_again = false;      // a change came while the worker ran
    std::uint64_t m_runs = 0;  // the worker's runs, the last one is m_jobs'
    std::vector<Job> m_jobs;   // the worker's while m_running, read only after joining it
    std::vector<cp932::EncodeResult> m_stale;  // of texts changed since, for the worker to free
    std::atomic<bool> m_stop{false};
    std::thread m_worker;
};

}  // namespace brevalo::ui
