/*
 * Reads a filter text in two stages. tokenize splits it into names, whole numbers, quoted texts,
 * parentheses, = and <>, and closes the list with an End token. Parser then walks that list by
 * index: it accepts one comparison, or two joined by "and", each of which may be parenthesised,
 * and it resolves field names against the TableDef. Each literal must suit its field's type. The
 * first specific failure reason is kept; without one, parse reports a generic message quoting the
 * whole text.
 */
#include "data/FilterExpression.h"

#include <QRegularExpression>

#include <limits>

namespace Data {

namespace {

struct Token
{
    enum class Kind { Name, Number, Text, Open, Close, Equal, NotEqual, End };
    Kind kind = Kind::End;
    QString text;
};

// Fails on any character outside the grammar, on a '<' not followed by '>', and on a quote left
// open. On failure the tokens appended so far are discarded by parse.
bool tokenize(const QString &source, QList<Token> *tokens)
{
    int i = 0;
    const int n = source.size();
    while (i < n) {
        const QChar c = source.at(i);
        if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('(')) {
            tokens->append({Token::Kind::Open, QString(c)});
            ++i;
        } else if (c == QLatin1Char(')')) {
            tokens->append({Token::Kind::Close, QString(c)});
            ++i;
        } else if (c == QLatin1Char('=')) {
            tokens->append({Token::Kind::Equal, QString(c)});
            ++i;
        } else if (c == QLatin1Char('<')) {
            if (i + 1 >= n || source.at(i + 1) != QLatin1Char('>'))
                return false;
            tokens->append({Token::Kind::NotEqual, QStringLiteral("<>")});
            i += 2;
        } else if (c == QLatin1Char('\'')) {
            QString text;
            ++i;
            for (;;) {
                if (i >= n)
                    return false;
                if (source.at(i) == QLatin1Char('\'')) {
                    // A doubled quote inside a quoted text stands for one quote: 'O''BRIEN' yields
                    // O'BRIEN.
                    if (i + 1 < n && source.at(i + 1) == QLatin1Char('\'')) {
                        text.append(QLatin1Char('\''));
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                text.append(source.at(i++));
            }
            tokens->append({Token::Kind::Text, text});
        } else if (c.isDigit() || (c == QLatin1Char('-') && i + 1 < n && source.at(i + 1).isDigit())) {
            const int start = i++;
            while (i < n && source.at(i).isDigit())
                ++i;
            tokens->append({Token::Kind::Number, source.mid(start, i - start)});
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            const int start = i++;
            while (i < n && (source.at(i).isLetterOrNumber() || source.at(i) == QLatin1Char('_')))
                ++i;
            tokens->append({Token::Kind::Name, source.mid(start, i - start)});
        } else {
            return false;
        }
    }
    // The End sentinel gives peek() a token to read after the last real one; the parser fails or
    // stops there rather than reading beyond it.
    tokens->append({Token::Kind::End, QString()});
    return true;
}

bool isKeyword(const Token &token, const char *word)
{
    return token.kind == Token::Kind::Name
           && token.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

class Parser
{
public:
    Parser(const QList<Token> &tokens, const TableDef &table)
        : m_tokens(tokens), m_table(table)
    {}

    // A second term is read only after "and". Anything else left before End, such as an "or",
    // fails with the generic message.
    bool parse(QList<FilterCondition> *conditions)
    {
        FilterCondition first;
        if (!term(&first))
            return false;
        conditions->append(first);
        if (isKeyword(peek(), "and")) {
            ++m_at;
            FilterCondition second;
            if (!term(&second))
                return false;
            conditions->append(second);
        }
        if (peek().kind != Token::Kind::End)
            return fail();
        return true;
    }

    QString error() const { return m_error; }

private:
    const Token &peek() const { return m_tokens.at(m_at); }

    // Only the first reason is kept, so a specific one such as an unknown field is not replaced by
    // a later empty one; an empty reason makes parse use its generic message.
    bool fail(const QString &reason = QString())
    {
        if (m_error.isEmpty())
            m_error = reason;
        return false;
    }

    bool term(FilterCondition *condition)
    {
        if (peek().kind == Token::Kind::Open) {
            ++m_at;
            if (!comparison(condition))
                return false;
            if (peek().kind != Token::Kind::Close)
                return fail();
            ++m_at;
            return true;
        }
        return comparison(condition);
    }

    bool comparison(FilterCondition *condition)
    {
        const Token name = peek();
        // and, True and False cannot be field names, so "True = 1" fails with the generic message.
        if (name.kind != Token::Kind::Name || isKeyword(name, "and") || isKeyword(name, "true")
            || isKeyword(name, "false"))
            return fail();
        const FieldDef *field = m_table.field(name.text);
        if (!field)
            return fail(QStringLiteral("Campo '%1' não encontrado.").arg(name.text));
        ++m_at;
        condition->field = field->name;
        condition->type = field->type;

        const Token op = peek();
        // With no operator after it, a logical field means "is true", as in "Ativa" or "(Ativa)";
        // a field of any other type used alone fails with its own message.
        if (op.kind != Token::Kind::Equal && op.kind != Token::Kind::NotEqual) {
            if (field->type != FieldType::Logical)
                return fail(QStringLiteral("O campo '%1' não é lógico.").arg(field->name));
            condition->op = FilterCondition::Op::IsTrue;
            return true;
        }
        ++m_at;
        condition->op = op.kind == Token::Kind::Equal ? FilterCondition::Op::Equal
                                                      : FilterCondition::Op::NotEqual;
        const Token literal = peek();
        // The literal is consumed before its kind is checked; that is harmless, because a failing
        // value ends the parse.
        ++m_at;
        return value(*field, literal, &condition->value);
    }

    bool value(const FieldDef &field, const Token &literal, QVariant *out)
    {
        const QString mismatch = QStringLiteral("Tipo de valor incompatível com o campo '%1'.")
                                     .arg(field.name);
        if (isKeyword(literal, "true") || isKeyword(literal, "false")) {
            if (field.type != FieldType::Logical)
                return fail(mismatch);
            *out = isKeyword(literal, "true");
            return true;
        }
        // The number must fit an int. Number and Money fields receive it as a double, the other
        // numeric fields as an int, so "CodCliente = 12" binds int 12.
        if (literal.kind == Token::Kind::Number) {
            if (!isNumeric(field.type))
                return fail(mismatch);
            bool ok = false;
            const qlonglong number = literal.text.toLongLong(&ok);
            if (!ok || number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
                return fail(mismatch);
            if (field.type == FieldType::Number || field.type == FieldType::Money)
                *out = double(number);
            else
                *out = int(number);
            return true;
        }
        if (literal.kind != Token::Kind::Text)
            return fail();
        // A quoted text suits only Alpha, Memo and Date fields; compared with a numeric or logical
        // field it fails as a mismatch.
        switch (field.type) {
        case FieldType::Alpha:
        case FieldType::Memo:
            *out = literal.text;
            return true;
        case FieldType::Date: {
            const QDate date = FilterExpression::parseDate(literal.text);
            if (!date.isValid())
                return fail(QStringLiteral("'%1' não é uma data válida.").arg(literal.text));
            *out = date;
            return true;
        }
        default:
            return fail(mismatch);
        }
    }

    const QList<Token> &m_tokens;
    const TableDef &m_table;
    int m_at = 0;
    QString m_error;
};

}

namespace FilterExpression {

bool parse(const QString &text, const TableDef &table, QList<FilterCondition> *conditions,
           QString *error)
{
    QList<Token> tokens;
    QString reason;
    if (tokenize(text, &tokens)) {
        Parser parser(tokens, table);
        QList<FilterCondition> parsed;
        if (parser.parse(&parsed)) {
            *conditions = parsed;
            return true;
        }
        reason = parser.error();
    }
    // The error argument may be null, in which case the reason is dropped.
    if (error) {
        *error = reason.isEmpty() ? QStringLiteral("Expressão de filtro inválida: %1").arg(text)
                                  : reason;
    }
    return false;
}

// Day first only when both leading parts have two digits: "05/01/2006" is 5 January. Otherwise
// month first: "5/1/2006" is 1 May and "12/5/2006" is 5 December. Impossible dates such as
// "31/02/2006" give an invalid QDate.
QDate parseDate(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^\\s*(\\d{1,2})/(\\d{1,2})/(\\d{4})\\s*$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return QDate();
    const QString first = match.captured(1);
    const QString second = match.captured(2);
    const int year = match.captured(3).toInt();
    const bool dayFirst = first.size() == 2 && second.size() == 2;
    const int day = dayFirst ? first.toInt() : second.toInt();
    const int month = dayFirst ? second.toInt() : first.toInt();
    return QDate(year, month, day);
}

}

} // namespace Data
