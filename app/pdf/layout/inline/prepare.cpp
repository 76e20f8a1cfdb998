#include "app/pdf/layout/inline/prepare.h"

#include "app/pdf/layout/break_opportunities.h"
#include "app/pdf/layout/fallback_faces.h"
#include "app/pdf/layout/inline/bidi.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace ventrale::layout::inline_text {

namespace {

bool isLineSeparator(QChar c) {
    return c == u'\n' || c == u'\r' || c == QChar(0x2028) || c == QChar(0x2029);
}

hb_script_t scriptOf(char32_t c) {
    return hb_unicode_script(hb_unicode_funcs_get_default(), c);
}

bool isScriptless(hb_script_t script) {
    return script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED || script == HB_SCRIPT_UNKNOWN;
}

// Digits read left to right in every script, so they never join a right-to-left run.
bool isAsciiDigit(char32_t c) {
    return c >= u'0' && c <= u'9';
}

bool isCjk(hb_script_t script) {
    return script == HB_SCRIPT_HAN || script == HB_SCRIPT_HIRAGANA || script == HB_SCRIPT_KATAKANA ||
           script == HB_SCRIPT_HANGUL || script == HB_SCRIPT_BOPOMOFO;
}

// What the paragraph's own characters say of the language of its Han: kana makes it Japanese,
// hangul Korean.
enum class HanHint { None, Japanese, Korean };

HanHint hanHint(QStringView text) {
    HanHint hint = HanHint::None;
    for (char32_t c : text.toUcs4()) {
        const hb_script_t script = scriptOf(c);
        if (script == HB_SCRIPT_HIRAGANA || script == HB_SCRIPT_KATAKANA)
            return HanHint::Japanese;
        if (script == HB_SCRIPT_HANGUL)
            hint = HanHint::Korean;
    }
    return hint;
}

bool isHanLanguage(hb_language_t language) {
    if (language == HB_LANGUAGE_INVALID)
        return false;
    const QLatin1StringView tag(hb_language_to_string(language));
    const QLatin1StringView primary = tag.left(tag.indexOf(u'-'));
    return primary == QLatin1StringView("ja") || primary == QLatin1StringView("ko") ||
           primary == QLatin1StringView("zh");
}

// The language Han is shaped in: the text's hint, else the reader's language when it is Japanese,
// Korean or Chinese, else Simplified Chinese.
hb_language_t hanLanguage(HanHint hint, hb_language_t reader) {
    switch (hint) {
    case HanHint::Japanese:
        return hb_language_from_string("ja", -1);
    case HanHint::Korean:
        return hb_language_from_string("ko", -1);
    case HanHint::None:
        break;
    }
    return isHanLanguage(reader) ? reader : hb_language_from_string("zh-Hans", -1);
}

// The script and language of a fallback run: its first character with a script says which.
ShapingContext contextOf(QStringView run, hb_language_t han) {
    hb_script_t script = HB_SCRIPT_COMMON;
    for (char32_t c : run.toUcs4()) {
        script = scriptOf(c);
        if (!isScriptless(script))
            break;
    }
    return {script, isCjk(script) ? han : hb_language_from_string("und", -1)};
}

// Splits the source run [start, end) of text into runs of one face each.
void itemise(const TextRun& source, const Text& prepared, int start, int end, std::optional<HanHint>& hint,
             std::vector<Run>& runs) {
    const QString& text = prepared.text;
    const FaceHandle& primary = source.style.face;
    const FallbackFaces* fallback = source.style.fallback;
    // Most text is all in the style's face and left to right: one run.
    const auto allInPrimary = [&] {
        for (int i = start; i < end; ++i) {
            const QChar c = text.at(i);
            if (c.unicode() >= 0x80 && (c.isSurrogate() || !primary->hasCharacter(c.unicode())))
                return false;
        }
        return true;
    };
    if (start == end || (prepared.levels.empty() && (!fallback || allInPrimary()))) {
        runs.push_back({&source, primary, start, end});
        return;
    }
    struct CodePoint {
        char32_t c;
        int offset;
        int length;
    };
    std::vector<CodePoint> points;
    for (int i = start; i < end;) {
        const bool pair = i + 1 < end && text.at(i).isHighSurrogate() && text.at(i + 1).isLowSurrogate();
        points.push_back({pair ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1)) : text.at(i).unicode(), i,
                          pair ? 2 : 1});
        i += points.back().length;
    }
    // For each character, the next one with a script of its own (points.size() when none follows).
    std::vector<size_t> nextScripted(points.size() + 1, points.size());
    for (size_t p = points.size(); p-- > 0;)
        nextScripted[p] = isScriptless(scriptOf(points[p].c)) ? nextScripted[p + 1] : p;

    const size_t first = runs.size();
    FaceHandle current;
    for (size_t p = 0; p < points.size(); ++p) {
        const char32_t c = points[p].c;
        // A space or punctuation between two letters of a fallback face stays in it (so that a
        // right-to-left phrase stays one run); before anything else it goes back to the style's face.
        const auto staysInFallback = [&] {
            if (!current || current == primary || !isScriptless(scriptOf(c)) || isAsciiDigit(c) ||
                !current->hasCharacter(c))
                return false;
            if (!primary->hasCharacter(c))
                return true;
            const size_t next = nextScripted[p];
            return next < points.size() && !primary->hasCharacter(points[next].c) &&
                   current->hasCharacter(points[next].c);
        };
        FaceHandle face;
        if (current && continuesCluster(c))
            face = current;
        else if (fallback && staysInFallback())
            face = current;
        else if (!fallback || c < 0x80 ||
                 (c <= 0xFFFF && (isLineSeparator(QChar(char16_t(c))) || isBreakMark(QChar(char16_t(c))))) ||
                 primary->hasCharacter(c))
            face = primary;
        else
            face = fallback->faceFor(c);
        if (!face)
            face = primary;
        const uint8_t level = prepared.levelAt(points[p].offset);
        if (face != current || level != runs.back().level)
            runs.push_back({&source, face, points[p].offset, points[p].offset + points[p].length, {}, level});
        else
            runs.back().end = points[p].offset + points[p].length;
        current = face;
    }
    for (size_t r = first; r < runs.size(); ++r) {
        const bool rightToLeft = runs[r].level % 2 == 1;
        if (runs[r].face == primary) {
            runs[r].context.rightToLeft = rightToLeft;
            continue;
        }
        if (!hint)
            hint = hanHint(text);
        runs[r].context = contextOf(QStringView(text).mid(runs[r].start, runs[r].end - runs[r].start),
                                    hanLanguage(*hint, source.style.readerLanguage));
        runs[r].context.rightToLeft = rightToLeft;
    }
}

// The text between line breaks, as [start, end) ranges; "\r\n" is one line break.
std::vector<std::pair<int, int>> hardLines(QStringView text) {
    std::vector<std::pair<int, int>> lines;
    int lineStart = 0;
    for (int i = 0; i <= int(text.size()); ++i) {
        if (i < int(text.size()) && !isLineSeparator(text.at(i)))
            continue;
        lines.emplace_back(lineStart, i);
        if (i + 1 < int(text.size()) && text.at(i) == u'\r' && text.at(i + 1) == u'\n')
            ++i;
        lineStart = i + 1;
    }
    return lines;
}

} // namespace

int Text::runAt(int position) const {
    // Run ends never decrease: the first run ending after position holds it.
    const auto run = std::upper_bound(runs.begin(), runs.end(), position,
                                      [](int at, const Run& candidate) { return at < candidate.end; });
    return run == runs.end() ? int(runs.size()) - 1 : int(run - runs.begin());
}

bool continuesCluster(char32_t c) {
    const int category = QChar::category(c);
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
           category == QChar::Mark_Enclosing || c == 0x200C || c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F) ||
           (c >= 0xE0100 && c <= 0xE01EF);
}

namespace {

bool sameStyle(const TextStyle& a, const TextStyle& b) {
    return a.face == b.face && a.fallback == b.fallback && a.readerLanguage == b.readerLanguage &&
           a.size == b.size && a.color == b.color && a.letterSpacing == b.letterSpacing &&
           a.lineHeight == b.lineHeight && a.language == b.language;
}

// Runs of one style, face, level and shaping next to each other become one, drawn as one.
void mergeRuns(std::vector<Run>& runs) {
    size_t kept = 0;
    for (size_t r = 1; r < runs.size(); ++r) {
        Run& last = runs[kept];
        const Run& next = runs[r];
        if (last.face == next.face && last.level == next.level &&
            last.context.script == next.context.script && last.context.language == next.context.language &&
            last.context.rightToLeft == next.context.rightToLeft &&
            (last.source == next.source || sameStyle(last.source->style, next.source->style))) {
            last.end = next.end;
            continue;
        }
        runs[++kept] = next;
    }
    if (!runs.empty())
        runs.resize(kept + 1);
}

} // namespace

Text prepareText(const ParagraphBlock& paragraph) {
    Text prepared;
    std::vector<std::pair<int, int>> isolates;
    for (const TextRun& run : paragraph.runs) {
        if (!run.style.face)
            throw std::invalid_argument("a text style has no face");
        if (run.isolated && !run.text.isEmpty())
            isolates.emplace_back(int(prepared.text.size()), int(prepared.text.size() + run.text.size()));
        prepared.text += run.text;
    }
    const std::optional<bool> firstStrong =
        paragraph.fixedDirection ? std::nullopt : firstStrongIsRightToLeft(prepared.text);
    prepared.rightToLeft = firstStrong.value_or(paragraph.direction == TextDirection::RightToLeft);
    prepared.lines = hardLines(prepared.text);
    for (const auto& [lineStart, lineEnd] : prepared.lines) {
        // The isolates inside the line, unless one of them is all of it.
        std::vector<std::pair<int, int>> lineIsolates;
        for (const auto& [start, end] : isolates) {
            const int from = std::max(start, lineStart) - lineStart;
            const int to = std::min(end, lineEnd) - lineStart;
            if (from < to && to - from < lineEnd - lineStart)
                lineIsolates.emplace_back(from, to);
        }
        const std::vector<uint8_t> levels =
            bidiLevels(QStringView(prepared.text).mid(lineStart, lineEnd - lineStart), prepared.rightToLeft,
                       lineIsolates);
        if (levels.empty())
            continue;
        prepared.levels.resize(size_t(prepared.text.size()), 0);
        std::copy(levels.begin(), levels.end(), prepared.levels.begin() + lineStart);
    }
    std::optional<HanHint> hint; // looked for once a fallback run needs it
    int start = 0;
    for (const TextRun& run : paragraph.runs) {
        const int end = start + int(run.text.size());
        itemise(run, prepared, start, end, hint, prepared.runs);
        start = end;
    }
    mergeRuns(prepared.runs);
    return prepared;
}

} // namespace ventrale::layout::inline_text
