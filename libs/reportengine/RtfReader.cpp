/*
 * Parses an RTF byte string into a QTextDocument. The text is read one byte at a time: braces push
 * and pop a State, backslashes start control words or symbols, and every other byte becomes a
 * Windows-1252 character. Characters are collected in a pending run and written through one
 * QTextCursor whenever the format or the paragraph changes. The font and colour tables are
 * gathered as they appear and used later to build character formats. On any failure the document
 * is cleared, so callers see either the whole text or nothing.
 */
#include "reportengine/RtfReader.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cctype>
#include <utility>

namespace Reports::RtfReader {

namespace {

// Caps on the font and colour tables, so a file with an endless table cannot grow them without
// bound.
constexpr int MaxFonts = 1024;
constexpr int MaxColours = 1024;
// Longer control words are still consumed but cut to this length, so they match no known word;
// digits past MaxDigits are consumed but ignored.
constexpr int MaxWordLength = 32;
constexpr int MaxDigits = 10;
constexpr int TwipsLimit = 31680; // 22 inches: wider than any page

// Bytes 0x80..0x9F of Windows-1252; the rest of the code page is Latin-1.
constexpr char16_t Cp1252High[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
    0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178,
};

// Maps one byte to a character: 0x80..0x9F go through the table and every other byte keeps its own
// value as a Latin-1 character.
QChar fromCp1252(unsigned char byte)
{
    return byte >= 0x80 && byte < 0xA0 ? QChar(Cp1252High[byte - 0x80]) : QChar(byte);
}

// Destinations whose text is not part of the document.
bool isSkippedDestination(const QByteArray &word)
{
    // Built once on first use; any group that opens with one of these words is dropped with
    // everything nested in it.
    static const QList<QByteArray> skipped = {
        "info",      "stylesheet", "pict",      "header",     "headerl",   "headerr",     "headerf",
        "footer",    "footerl",    "footerr",   "footerf",    "footnote",  "object",      "fldinst",
        "listtable", "listoverridetable", "rsidtbl", "themedata", "colorschememapping", "latentstyles",
        "datastore", "xmlnstbl",   "generator", "filetbl",    "revtbl",    "pgdsctbl",    "shp",
        "shpinst",   "nonshppict", "bkmkstart", "bkmkend",    "annotation", "atnid",      "atnauthor",
        "mmathPr",   "wgrffmtfilter", "pnseclvl", "pntext",   "pntxta",    "pntxtb",      "objdata",
        "template",  "userprops",  "docvar",    "xe",         "tc",        "txe",         "comment",
    };
    return skipped.contains(word);
}

// Where characters go: into the document, into the font or colour table, or nowhere.
enum class Destination { Text, FontTable, ColourTable, Skip };

// The formatting in force inside one group; each '{' pushes a copy and each '}' restores the
// enclosing one.
struct State
{
    Destination destination = Destination::Text;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    // -1 means no \f was given, so charFormat falls back to the \deff font.
    int font = -1;
    // In half points, as RTF writes them: 24 is 12 pt.
    int halfPoints = 24;
    // An index into the colour table; 0 leaves the default text colour.
    int colour = 0;
    Qt::Alignment alignment = Qt::AlignLeft;
    int leftIndent = 0; // twips
    int rightIndent = 0;
    int firstIndent = 0;
    int spaceBefore = 0;
    int spaceAfter = 0;
    int unicodeSkip = 1; // characters that stand in for a \uN
};

class Parser
{
public:
    // Keeps only a reference to the bytes, so they must outlive the parser; the cursor starts at
    // the top of the document, which read() has just cleared.
    Parser(const QByteArray &bytes, QTextDocument *document)
        : m_bytes(bytes)
        , m_document(document)
        , m_cursor(document)
    {}

    // Returns true as soon as the outermost group closes; any bytes after that closing brace are
    // ignored.
    bool run(QString *error)
    {
        if (!m_bytes.startsWith("{\\rtf"))
            return fail(error, QStringLiteral("o conteúdo não é um texto RTF"));
        while (m_at < m_bytes.size()) {
            const char c = m_bytes.at(m_at++);
            if (c == '{') {
                // MaxDepth bounds the state stack, so deeply nested braces fail instead of growing
                // it.
                if (m_stack.size() >= MaxDepth)
                    return fail(error, QStringLiteral("o texto tem grupos aninhados demais"));
                // Pending text is written with the format it was collected under before the new
                // group can change anything.
                flush();
                // A new group inherits the enclosing state; the first group starts from the
                // defaults.
                m_stack.append(m_stack.isEmpty() ? State() : m_stack.last());
                m_pendingSkip = 0;
            } else if (c == '}') {
                if (m_stack.isEmpty())
                    return fail(error, QStringLiteral("o texto fecha um grupo que não abriu"));
                // Without this, text after the brace would join the inner group's run and be
                // written in the inner format.
                flush();
                // The outermost state is kept because finish() runs after the stack is empty and
                // still needs the last paragraph's format.
                if (m_stack.size() == 1)
                    m_lastState = m_stack.last();
                closeGroup();
                if (m_stack.isEmpty()) {
                    finish();
                    return true;
                }
            } else if (m_stack.isEmpty()) {
                return fail(error, QStringLiteral("há conteúdo fora do documento"));
            } else if (c == '\\') {
                control();
            } else if (c != '\r' && c != '\n') {
                character(fromCp1252(static_cast<unsigned char>(c)));
            }
        }
        // Reached when the bytes run out with groups still open, including after a \' or \bin that
        // jumped to the end.
        return fail(error, QStringLiteral("o arquivo termina antes do fim do documento"));
    }

private:
    // Clears the document so a failed read leaves no partial text behind.
    bool fail(QString *error, const QString &why)
    {
        m_document->clear();
        if (error)
            *error = why;
        return false;
    }

    State &state() { return m_stack.last(); }

    void closeGroup()
    {
        const State closing = m_stack.takeLast();
        // The unfinished font name is dropped only when leaving the font table as a whole, not
        // when closing an entry's inner group.
        if (closing.destination == Destination::FontTable && (m_stack.isEmpty() || m_stack.last().destination != Destination::FontTable))
            m_fontName.clear();
        m_pendingSkip = 0;
    }

    // A control word or symbol after a backslash.
    void control()
    {
        // A backslash at the very end of the input is ignored; the loop then ends and run()
        // reports the unclosed document.
        if (m_at >= m_bytes.size())
            return;
        const char c = m_bytes.at(m_at);
        // A non-letter after the backslash is a one-character control symbol such as \{ or \'.
        if (!std::isalpha(static_cast<unsigned char>(c))) {
            ++m_at;
            symbol(c);
            return;
        }
        QByteArray word;
        while (m_at < m_bytes.size() && std::isalpha(static_cast<unsigned char>(m_bytes.at(m_at)))) {
            if (word.size() < MaxWordLength)
                word.append(m_bytes.at(m_at));
            ++m_at;
        }
        bool hasParameter = false;
        bool negative = false;
        qint64 parameter = 0;
        if (m_at < m_bytes.size() && m_bytes.at(m_at) == '-') {
            negative = true;
            ++m_at;
        }
        int digits = 0;
        while (m_at < m_bytes.size() && std::isdigit(static_cast<unsigned char>(m_bytes.at(m_at)))) {
            // At most ten digits count, so the value fits in qint64 before clamping:
            // \fs99999999999 keeps 9999999999, is clamped to 2147483647, then to 400 by \fs.
            if (digits++ < MaxDigits)
                parameter = parameter * 10 + (m_bytes.at(m_at) - '0');
            hasParameter = true;
            ++m_at;
        }
        if (m_at < m_bytes.size() && m_bytes.at(m_at) == ' ')
            ++m_at; // the delimiter belongs to the word
        if (negative)
            parameter = -parameter;
        word_(word, hasParameter, int(std::clamp<qint64>(parameter, -2147483647, 2147483647)));
    }

    void symbol(char c)
    {
        switch (c) {
        case '\\':
        case '{':
        case '}':
            character(QLatin1Char(c));
            break;
        case '~':
            character(QChar(0x00A0));
            break;
        case '_':
            character(QChar(0x2011));
            break;
        case '*':
            m_starred = true;
            return;
        case '\'':
            // Two hex digits name one Windows-1252 byte; if they are not hex, both bytes are
            // consumed and nothing is written.
            if (m_at + 2 <= m_bytes.size()) {
                bool ok = false;
                const int byte = m_bytes.mid(m_at, 2).toInt(&ok, 16);
                m_at += 2;
                if (ok)
                    character(fromCp1252(static_cast<unsigned char>(byte)));
            } else {
                // Too few bytes for the hex pair: parsing jumps to the end, and run() then fails
                // as unterminated.
                m_at = m_bytes.size();
            }
            break;
        case '\r':
        case '\n':
            paragraph();
            break;
        default: // \- (optional hyphen), \| and the rest: nothing to show
            break;
        }
        // \* marks only the control word that comes right after it, so any other symbol clears the
        // mark.
        m_starred = false;
    }

    void word_(const QByteArray &word, bool hasParameter, int parameter)
    {
        State &s = state();
        // The star is read and cleared here, whatever happens below.
        const bool starred = std::exchange(m_starred, false);
        // Inside a skipped group every word is ignored, including \par and formatting.
        if (s.destination == Destination::Skip)
            return;
        if (starred || isSkippedDestination(word)) {
            // \* marks a destination a reader may ignore; the font and colour tables are known ones.
            if (word != "fonttbl" && word != "colortbl") {
                flush();
                // Only this group's state changes; nested groups copy it, so everything up to the
                // matching '}' is dropped.
                s.destination = Destination::Skip;
                return;
            }
        }
        // A bare toggle or a nonzero parameter turns it on: \b and \b1 make bold, \b0 ends it.
        const bool on = !hasParameter || parameter != 0;
        if (word == "fonttbl") {
            s.destination = Destination::FontTable;
        } else if (word == "colortbl") {
            s.destination = Destination::ColourTable;
            // -1 marks a channel not given for the next entry.
            m_red = m_green = m_blue = -1;
        } else if (word == "red" || word == "green" || word == "blue") {
            (word == "red" ? m_red : word == "green" ? m_green : m_blue) = std::clamp(parameter, 0, 255);
        } else if (word == "f") {
            // Inside the font table, \f starts a new entry: its number is kept and the name begins
            // afresh.
            if (s.destination == Destination::FontTable) {
                m_fontNumber = parameter;
                m_fontName.clear();
            } else {
                setFormat([&] { s.font = parameter; });
            }
        } else if (word == "deff") {
            m_defaultFont = parameter;
        } else if (word == "fs") {
            // A bare \fs goes back to 24 half points; the clamp keeps sizes between 1 pt and 200
            // pt.
            setFormat([&] { s.halfPoints = std::clamp(hasParameter ? parameter : 24, 2, 400); });
        } else if (word == "b") {
            setFormat([&] { s.bold = on; });
        } else if (word == "i") {
            setFormat([&] { s.italic = on; });
        } else if (word == "ul") {
            setFormat([&] { s.underline = on; });
        } else if (word == "ulnone") {
            setFormat([&] { s.underline = false; });
        } else if (word == "cf") {
            setFormat([&] { s.colour = parameter; });
        } else if (word == "plain") {
            // \plain resets only the character properties; paragraph ones stay until \pard.
            setFormat([&] {
                s.bold = s.italic = s.underline = false;
                s.font = -1;
                s.halfPoints = 24;
                s.colour = 0;
            });
        } else if (word == "pard") {
            // Resets paragraph properties in the current group; they take effect at the next
            // paragraph end.
            s.alignment = Qt::AlignLeft;
            s.leftIndent = s.rightIndent = s.firstIndent = s.spaceBefore = s.spaceAfter = 0;
        } else if (word == "ql" || word == "qc" || word == "qr" || word == "qj") {
            s.alignment = word == "qc" ? Qt::AlignHCenter : word == "qr" ? Qt::AlignRight : word == "qj" ? Qt::AlignJustify : Qt::AlignLeft;
        } else if (word == "li") {
            s.leftIndent = std::clamp(parameter, -TwipsLimit, TwipsLimit);
        } else if (word == "ri") {
            s.rightIndent = std::clamp(parameter, -TwipsLimit, TwipsLimit);
        } else if (word == "fi") {
            s.firstIndent = std::clamp(parameter, -TwipsLimit, TwipsLimit);
        } else if (word == "sb") {
            s.spaceBefore = std::clamp(parameter, 0, TwipsLimit);
        } else if (word == "sa") {
            s.spaceAfter = std::clamp(parameter, 0, TwipsLimit);
        } else if (word == "par") {
            paragraph();
        } else if (word == "line") {
            character(QChar::LineSeparator);
        } else if (word == "tab") {
            character(QLatin1Char('\t'));
        } else if (word == "uc") {
            s.unicodeSkip = std::clamp(parameter, 0, 8);
        } else if (word == "u") {
            m_pendingSkip = 0;
            // Negative values are the upper half of the 16-bit range; halves of surrogate pairs and
            // values out of range stand for nothing this reader keeps.
            const int code = parameter < 0 ? parameter + 65536 : parameter;
            const bool usable = code >= 0 && code <= 0xFFFD && (code < 0xD800 || code > 0xDFFF);
            character(usable ? QChar(char16_t(code)) : QChar(QChar::ReplacementCharacter));
            // The skip count starts after the character is written so that it does not swallow the
            // character itself.
            m_pendingSkip = s.unicodeSkip;
        } else if (word == "bin") {
            // Skips the binary data that follows; a negative length skips nothing and the jump
            // stops at the end of the input.
            m_at = std::min<qsizetype>(m_bytes.size(), m_at + std::max(parameter, 0));
        } else if (word == "emdash" || word == "endash" || word == "bullet" || word == "lquote" || word == "rquote"
                   || word == "ldblquote" || word == "rdblquote") {
            static const QHash<QByteArray, char16_t> symbols = {
                {"emdash", 0x2014}, {"endash", 0x2013}, {"bullet", 0x2022}, {"lquote", 0x2018},
                {"rquote", 0x2019}, {"ldblquote", 0x201C}, {"rdblquote", 0x201D}};
            character(QChar(symbols.value(word)));
        }
        // Every other word changes nothing this reader keeps.
    }

    // A character change: the text so far keeps the format it was written in.
    template<typename Change> void setFormat(Change change)
    {
        // The run collected so far is written in the old format before the change takes effect.
        flush();
        change();
    }

    void character(QChar c)
    {
        State &s = state();
        // The characters that stand in for a \uN, for readers without Unicode, are dropped.
        if (m_pendingSkip > 0) {
            --m_pendingSkip;
            return;
        }
        switch (s.destination) {
        case Destination::Skip:
            return;
        case Destination::FontTable:
            if (c == QLatin1Char(';')) {
                // Once the table is full only existing numbers may be replaced, so a repeated
                // number never grows it.
                if (m_fonts.size() < MaxFonts || m_fonts.contains(m_fontNumber))
                    m_fonts.insert(m_fontNumber, m_fontName.trimmed());
                m_fontName.clear();
            } else if (m_fontName.size() < 256) {
                m_fontName.append(c);
            }
            return;
        case Destination::ColourTable:
            if (c == QLatin1Char(';')) {
                // Each ';' ends an entry; one with no colour words, like the usual leading ';', is
                // an invalid colour meaning the default, and a missing channel counts as 0, so
                // \red255; gives (255, 0, 0).
                if (m_colours.size() < MaxColours)
                    m_colours.append(m_red < 0 && m_green < 0 && m_blue < 0
                                         ? QColor()
                                         : QColor(std::max(m_red, 0), std::max(m_green, 0), std::max(m_blue, 0)));
                m_red = m_green = m_blue = -1;
            }
            return;
        case Destination::Text:
            break;
        }
        // The state of a run's first character formats the whole run; any format change flushes
        // first, so all its characters share that state.
        if (m_pending.isEmpty())
            m_pendingState = s;
        m_pending.append(c);
    }

    QTextCharFormat charFormat(const State &s) const
    {
        QTextCharFormat format;
        // A font number missing from the table leaves the family unset and the document's default
        // font in use.
        const int font = s.font >= 0 ? s.font : m_defaultFont;
        const QString family = m_fonts.value(font);
        if (!family.isEmpty())
            format.setFontFamilies({family});
        format.setFontPointSize(s.halfPoints / 2.0);
        format.setFontWeight(s.bold ? QFont::Bold : QFont::Normal);
        format.setFontItalic(s.italic);
        format.setFontUnderline(s.underline);
        // Index 0 and invalid entries keep the default colour; an index past the table is ignored.
        if (s.colour > 0 && s.colour < m_colours.size() && m_colours.at(s.colour).isValid())
            format.setForeground(m_colours.at(s.colour));
        return format;
    }

    // Text layouts take lengths as pixels of 96 per inch and scale them to the device they lay out for.
    static qreal pixels(int twips) { return twips / 15.0; }

    QTextBlockFormat blockFormat(const State &s) const
    {
        QTextBlockFormat format;
        format.setAlignment(s.alignment);
        // Negative side indents are treated as none, while the first-line indent may stay negative
        // for hanging indents: \fi-360 gives -24 px.
        format.setLeftMargin(pixels(std::max(s.leftIndent, 0)));
        format.setRightMargin(pixels(std::max(s.rightIndent, 0)));
        format.setTextIndent(pixels(s.firstIndent));
        format.setTopMargin(pixels(s.spaceBefore));
        format.setBottomMargin(pixels(s.spaceAfter));
        return format;
    }

    void flush()
    {
        if (m_pending.isEmpty())
            return;
        // insertText gives the whole run one format.
        m_cursor.insertText(m_pending, charFormat(m_pendingState));
        m_pending.clear();
    }

    void paragraph()
    {
        if (state().destination != Destination::Text)
            return;
        flush();
        // The format in force at \par belongs to the paragraph it ends, so it is set on the
        // current block before the next one starts.
        m_cursor.setBlockFormat(blockFormat(state()));
        m_cursor.insertBlock();
    }

    void finish()
    {
        flush();
        // The last paragraph has no \par, so it takes the format from the outermost state saved
        // when the document closed.
        m_cursor.setBlockFormat(blockFormat(m_lastState));
    }

    const QByteArray &m_bytes;
    QTextDocument *m_document;
    QTextCursor m_cursor;
    qsizetype m_at = 0;
    QList<State> m_stack;
    State m_lastState;
    bool m_starred = false;
    int m_pendingSkip = 0;
    QString m_pending;
    State m_pendingState;
    QHash<int, QString> m_fonts;
    QString m_fontName;
    int m_fontNumber = 0;
    int m_defaultFont = 0;
    QList<QColor> m_colours;
    int m_red = -1;
    int m_green = -1;
    int m_blue = -1;
};

} // namespace

bool read(const QByteArray &rtf, QTextDocument *document, QString *error)
{
    // Cleared first so that even a size rejection leaves an empty document.
    document->clear();
    // MaxBytes bounds the input before any parsing; the message reports it in whole megabytes.
    if (rtf.size() > MaxBytes) {
        if (error)
            *error = QStringLiteral("o texto passa de %1 MB").arg(MaxBytes / (1024 * 1024));
        return false;
    }
    Parser parser(rtf, document);
    return parser.run(error);
}

bool readFile(const QString &path, QTextDocument *document, QString *error)
{
    const QString name = QDir::toNativeSeparators(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Não foi possível abrir o arquivo \"%1\": %2").arg(name, file.errorString());
        return false;
    }
    if (file.size() > MaxBytes) {
        if (error)
            *error = QStringLiteral("O arquivo \"%1\" é grande demais para um texto (mais de %2 MB).")
                         .arg(name)
                         .arg(MaxBytes / (1024 * 1024));
        return false;
    }
    QString why;
    // Reading one byte more than the limit lets read() reject a file that grew after the size
    // check instead of truncating it silently.
    if (read(file.read(MaxBytes + 1), document, &why))
        return true;
    if (error)
        *error = QStringLiteral("O arquivo \"%1\" está danificado: %2.").arg(name, why);
    return false;
}

} // namespace Reports::RtfReader
