#pragma once
// The window's questions answered the way a benchmark's user answers them: the same answer to
// every question, the path it is given to save at, no file to open. A notice is printed; where
// the set-up must never meet one, it ends the run.

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

#include "common/UserPrompts.h"

namespace brevalo::bench {

class BenchPrompts : public UserPrompts {
public:
    enum class OnNotice { Print, Fail };

    explicit BenchPrompts(Answer answer, std::optional<std::string> savePath = std::nullopt,
                          OnNotice onNotice = OnNotice::Print)
        : m_answer(answer), m_savePath(std::move(savePath)), m_onNotice(onNotice) {}

    Answer Ask(const Question&) override { return m_answer; }
    std::optional<std::string> ChooseSaveFile(const SaveFileRequest&) override {
        return m_savePath;
    }
    std::optional<std::string> ChooseOpenFile(const OpenFileRequest&) override {
        return std::nullopt;
    }
    void Tell(const Notice& notice) override {
        std::fprintf(stderr, "notice: %s\n", notice.text.c_str());
        if (m_onNotice == OnNotice::Fail) {
            std::exit(1);
        }
    }

private:
    Answer m_answer;
    std::optional<std::string> m_savePath;
    OnNotice m_onNotice;
};

}  // namespace brevalo::bench
