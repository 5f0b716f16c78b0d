#pragma once
// A UserPrompts that answers like a user from queued answers and records what it was shown.
// A prompt with no queued answer fails the running test and is answered No / cancel.

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "common/UserPrompts.h"

namespace brevalo::test {

class ScriptedPrompts : public UserPrompts {
public:
    // Answers for the next questions, in order.
    ScriptedPrompts& AnswerNext(Answer answer) {
        m_answers.push_back(answer);
        return *this;
    }
    // Paths for the next save dialogs, in order; nullopt cancels the dialog.
    ScriptedPrompts& ChooseNext(std::optional<std::string> path) {
        m_paths.push_back(std::move(path));
        return *this;
    }
    // Files for the next open dialogs, in order; nullopt cancels the dialog.
    ScriptedPrompts& OpenNext(std::optional<std::string> path) {
        m_openPaths.push_back(std::move(path));
        return *this;
    }
    // Notices are unexpected unless allowed.
    ScriptedPrompts& AllowNotices(bool allow = true) {
        m_noticesAllowed = allow;
        return *this;
    }

    Answer Ask(const Question& question) override {
        questions.push_back(question);
        if (m_answers.empty()) {
            ADD_FAILURE() << "unexpected question \"" << question.caption
                          << "\": " << question.text;
            return Answer::No;
        }
        const Answer answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }

    std::optional<std::string> ChooseSaveFile(const SaveFileRequest& request) override {
        saveRequests.push_back(request);
        if (m_paths.empty()) {
            ADD_FAILURE() << "unexpected save dialog (filter \"" << request.filter << "\")";
            return std::nullopt;
        }
        std::optional<std::string> path = m_paths.front();
        m_paths.pop_front();
        return path;
    }

    std::optional<std::string> ChooseOpenFile(const OpenFileRequest& request) override {
        openRequests.push_back(request);
        if (m_openPaths.empty()) {
            ADD_FAILURE() << "unexpected open dialog (filter \"" << request.filter << "\")";
            return std::nullopt;
        }
        std::optional<std::string> path = m_openPaths.front();
        m_openPaths.pop_front();
        return path;
    }

    void Tell(const Notice& notice) override {
        notices.push_back(notice);
        if (!m_noticesAllowed) {
            ADD_FAILURE() << "unexpected notice \"" << notice.caption << "\": " << notice.text;
        }
    }

    // True when every queued answer and path has been used.
    bool AllUsed() const { return m_answers.empty() && m_paths.empty() && m_openPaths.empty(); }

    std::vector<Question> questions;
    std::vector<SaveFileRequest> saveRequests;
    std::vector<OpenFileRequest> openRequests;
    std::vector<Notice> notices;

private:
    std::deque<Answer> m_answers;
    std::deque<std::optional<std::string>> m_paths;
    std::deque<std::optional<std::string>> m_openPaths;
    bool m_noticesAllowed = false;
};

}  // namespace brevalo::test
