#include "tools/command_line.h"

#include <QRegularExpression>

namespace ventrale {

namespace {

// A language tag: a language of two or three letters, then subtags such as a region or a script.
bool isLanguageTag(const QString& text) {
    static const QRegularExpression tag(QStringLiteral("^[A-Za-z]{2,3}(-[A-Za-z0-9]{1,8})*$"));
    return tag.match(text).hasMatch();
}

} // namespace

std::variant<CommandLine, UsageError> parseCommandLine(const QStringList& arguments) {
    CommandLine line;
    bool haveInput = false;
    bool haveOutput = false;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        const bool isOption = !optionsEnded && argument.startsWith(u'-') && argument != u"-";
        if (!isOption) {
            if (haveInput)
                return UsageError{QStringLiteral("more than one INPUT given")};
            line.input = argument;
            haveInput = true;
        } else if (argument == u"--") {
            optionsEnded = true;
        } else if (argument == u"--help" || argument == u"-h") {
            line.action = CommandLine::Action::Help;
            return line;
        } else if (argument == u"--version") {
            line.action = CommandLine::Action::Version;
            return line;
        } else if (argument == u"--sample") {
            line.sample = true;
        } else if (argument == u"--normalize") {
            line.normalize = true;
        } else if (argument == u"--no-validate") {
            line.validate = false;
        } else if (argument == u"--language") {
            if (i + 1 == arguments.size())
                return UsageError{QStringLiteral("--language needs a CODE")};
            line.language = arguments.at(++i);
            if (!isLanguageTag(line.language))
                return UsageError{QStringLiteral("--language needs a language code such as en or ar, not ") +
                                  line.language};
        } else if (argument == u"-o" || argument == u"--output") {
            if (haveOutput)
                return UsageError{QStringLiteral("-o given more than once")};
            if (i + 1 == arguments.size())
                return UsageError{QStringLiteral("-o needs a FILE")};
            line.output = arguments.at(++i);
            if (line.output.isEmpty())
                return UsageError{QStringLiteral("-o needs a FILE")};
            haveOutput = true;
        } else {
            return UsageError{QStringLiteral("unknown option ") + argument};
        }
    }
    if (line.sample && haveInput)
        return UsageError{QStringLiteral("give either --sample or INPUT, not both")};
    if (!line.sample && !haveInput)
        return UsageError{QStringLiteral("no INPUT given (use --sample for the built-in sample)")};
    if (haveInput && line.input.isEmpty())
        return UsageError{QStringLiteral("INPUT is an empty path")};
    return line;
}

QString usageText() {
    return QStringLiteral(
        "Usage: ventrale-pdf [--sample | INPUT] [--normalize] [--no-validate] [--language CODE] [-o FILE]\n"
        "Turns a proposal into its PDF.\n"
        "\n"
        "  INPUT          a proposal as JSON (the format of the draft), or a PDF exported with\n"
        "                 its proposal inside (told by its content); \"-\" reads standard input\n"
        "  --sample       the built-in sample proposal instead of INPUT\n"
        "  --normalize    print the proposal's JSON form after reading it (compact, one line)\n"
        "                 and exit\n"
        "  --no-validate  skip the export check\n"
        "  --language CODE\n"
        "                 the interface language the PDF is made for, as the window makes it\n"
        "                 (default en): the forms of Han where neither the proposal's document\n"
        "                 language nor kana or hangul in its text says; the PDF's own texts, its\n"
        "                 dates and its language are the proposal's (documentLanguage)\n"
        "  -o FILE        write the PDF to FILE (\"-\" is standard output); without it the PDF\n"
        "                 goes to the suggested file name in the current folder\n"
        "  --help         show this text\n"
        "  --version      show the version\n"
        "\n"
        "The creation date is the current time, or SOURCE_DATE_EPOCH when it is set.\n"
        "Exit status: 0 done; 1 the proposal failed the export check, its layout or\n"
        "the PDF could not be written; 2 bad usage, an unreadable INPUT, INPUT that is\n"
        "not a JSON object, or a PDF without a readable proposal inside.\n");
}

} // namespace ventrale
