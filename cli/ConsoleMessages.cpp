/*
 * Turns the run's messages into whole console lines and answers at once, never waiting for the
 * user. Errors and warnings carry the program's name in front, and only errors are counted.
 */
#include "cli/ConsoleMessages.h"

#include "cli/Console.h"

namespace kq {
namespace cli {

namespace {

void Line(Stream stream, const Str& text) {
    Write(stream, text);
    const int n = text.GetLength();
    // The length test comes first, so an empty text gives a blank line and never reads index -1.
    if (n == 0 || text.GetAt(n - 1) != '\n') Write(stream, "\n");
}

} // namespace

void ConsoleMessages::ShowError(const Str& text) {
    ++mErrors;
    Write(kErr, "qvTarvikC: ");
    Line(kErr, text);
}

void ConsoleMessages::ShowInfo(const Str& text, const Str& caption) {
    (void)caption;
    Line(kOut, text);
}

bool ConsoleMessages::AskQuestion(const Str& text, const Str& caption) {
    (void)caption;
    Line(kErr, text);
    return false;
}

void ConsoleMessages::ShowStatusText(const Str& text) {
    Line(kErr, text);
}

void ConsoleMessages::ShowWarning(const Str& text) {
    Write(kErr, "qvTarvikC: ");
    Line(kErr, text);
}

} // namespace cli
} // namespace kq
