/*
 * Exports patients' names and e-mail addresses from the Clientes table as a semicolon-separated
 * file, in a modal dialog that also shows three patient counts. The constructor builds the
 * controls and lays them out, then fills the counts once, with one count query per box; an export
 * does not refresh them. The Exportar button reads the workstation's export folder and passes it,
 * with the checkbox state, to writeEmailFile. That function returns any failure as a message text
 * and the click handler shows it. The counts and the export use the same withEmail and wantsEmail
 * conditions.
 */
#include "patients/UExportaEmail.h"

#include "kit/Accessibility.h"
#include "data/Alias.h"
#include "data/Database.h"
#include "kit/FormLayout.h"
#include "kit/KeyPreview.h"
#include "kit/MostraFalha.h"
#include "data/Query.h"
#include "kit/RotinasGerais.h"
#include "kit/Windows1252.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>

#include <optional>

using namespace Kit;
using namespace Data;

using namespace Layouting;

namespace {

Condition withEmail()
{
    // An empty, not a null, text: a null one would be bound as NULL and match nothing.
    return Condition::notEquals(QStringLiteral("Email"), QStringLiteral(""));
}

Condition wantsEmail()
{
    // A patient who wants e-mail but has no address is left out of both the third count and the
    // restricted export.
    return withEmail() && Condition::equals(QStringLiteral("ReceberEmail"), true);
}

QLineEdit *newCountBox(const char *name, QWidget *parent)
{
    // The parent owns the box; it only displays a number, so it is read-only and right-aligned.
    auto box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setReadOnly(true);
    box->setAlignment(Qt::AlignRight);
    box->setMaximumWidth(100);
    return box;
}

// The whole file goes to a temporary name and takes the place of the old one only when complete, so a
// failed export leaves the previous file as it was.
bool writeEmailFile(Database &database, const QString &folder, bool onlyWanting, QString *error)
{
    const QString shownFolder = QDir::toNativeSeparators(folder);
    // mkpath also succeeds when the folder already exists, and it creates any missing parent
    // folders.
    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("A pasta %1 não existe e não pôde ser criada.").arg(shownFolder);
        return false;
    }
    const QString path = QDir(folder).filePath(QLatin1String(TFormExportarEmail::FileName));
    // Always returns false, so each failing step can end with return failure(...). The QSaveFile
    // is then destroyed without a commit, which discards the temporary file.
    const auto failure = [&](const QString &reason) {
        *error = QStringLiteral("Não foi possível gravar o arquivo %1:\n%2").arg(QDir::toNativeSeparators(path), reason);
        return false;
    };
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return failure(file.errorString());
    const auto writeLine = [&file](const QString &line) {
        // Each line gets a CRLF ending and is converted to Windows-1252 before writing; write
        // returns -1 on error.
        return file.write(toWindows1252(QString(line + QLatin1String("\r\n")))) != -1;
    };
    // The header has the same four columns as the data lines, with the third always empty.
    if (!writeLine(QStringLiteral("Nome;End. de email;;Cod. cliente")))
        return failure(file.errorString());

    Query patients(database, QStringLiteral("Clientes"));
    // Rows come in CodCliente order, so the file lists patients by code.
    patients.where(onlyWanting ? wantsEmail() : withEmail()).orderBy({QStringLiteral("CodCliente")});
    QString reason;
    if (!patients.exec(&reason))
        return failure(reason);
    while (patients.next()) {
        // The name goes through NomeProprio, and the code is written as a plain integer; a patient
        // with code 42 gives a line ending in ";;42".
        const QString line = NomeProprio(patients.value(QStringLiteral("Cliente")).toString()) + QLatin1Char(';')
                             + patients.value(QStringLiteral("Email")).toString() + QLatin1String(";;")
                             + QString::number(patients.value(QStringLiteral("CodCliente")).toLongLong());
        if (!writeLine(line))
            return failure(file.errorString());
    }
    // next() stops both at the end and on a read error, so lastError tells a cut-short read from a
    // complete one.
    if (!patients.lastError().isEmpty())
        return failure(patients.lastError());
    // Only here does the temporary file replace any earlier file at the final path.
    if (!file.commit())
        return failure(file.errorString());
    return true;
}

} // namespace

TFormExportarEmail::TFormExportarEmail(Database &database, QWidget *parent)
    : QDialog(parent)
    , m_database(database)
{
    setObjectName(QStringLiteral("FormExportarEmail"));
    // The dialog deletes itself when closed, so a caller must not keep the pointer afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(true);
    setWindowTitle(QStringLiteral("Exportação de e-mail´s de pacientes para OutLook"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    createControls();
    createLayout();
    new KeyPreview(this);
    // Runs after createControls because it writes into the count boxes.
    fillCounts();
}

void TFormExportarEmail::createControls()
{
    m_edTotal = newCountBox("edTotal", this);
    m_edComEmail = newCountBox("edComEmail", this);
    m_edReceberEmail = newCountBox("edReceberEmail", this);
    m_ckSoReceberEmail = new QCheckBox(QStringLiteral("exportar só os pacientes que querem receber e-mail"), this);
    m_ckSoReceberEmail->setObjectName(QStringLiteral("ckSoReceberEmail"));
    m_btExportar = Layouting::pushButton("btExportar", QStringLiteral("&Exportar"), this);
    connect(m_btExportar, &QPushButton::clicked, this, &TFormExportarEmail::btExportarClick);
    m_btFechar = Layouting::pushButton("btFechar", QStringLiteral("ESC-Fechar"), this);
    connect(m_btFechar, &QPushButton::clicked, this, &QWidget::close);
}

void TFormExportarEmail::createLayout()
{
    Column {
        Form {
            "Total de pacientes cadastrados:", m_edTotal,
            "Total de pacientes com e-mail:", m_edComEmail,
            "Total de pacientes que querem receber e-mail:", m_edReceberEmail,
        },
        m_ckSoReceberEmail,
        Row {Stretch(), m_btExportar, m_btFechar},
    }.attachTo(this);
    Accessibility::nameControls(this);
}

void TFormExportarEmail::fillCounts()
{
    // No condition means the query counts every row of Clientes.
    const QList<std::pair<QLineEdit *, std::optional<Condition>>> counts = {
        {m_edTotal, std::nullopt},
        {m_edComEmail, withEmail()},
        {m_edReceberEmail, wantsEmail()},
    };
    for (const auto &[box, condition] : counts) {
        Query patients(m_database, QStringLiteral("Clientes"));
        if (condition)
            patients.where(*condition);
        QString error;
        const int count = patients.count(&error);
        // A negative count signals failure; the loop stops there, and the boxes not yet filled
        // stay empty.
        if (count < 0) {
            MostraFalha(QStringLiteral("contar os pacientes"), error, this);
            return;
        }
        box->setText(QString::number(count));
    }
}

void TFormExportarEmail::btExportarClick()
{
    // The folder is read on each click, so a setting changed while the dialog is open is used.
    const QString folder = WorkstationSettings::exportFolder();
    QString error;
    if (!writeEmailFile(m_database, folder, m_ckSoReceberEmail->isChecked(), &error)) {
        MostraErro(error, this);
        return;
    }
    Mensagem(QStringLiteral("Exportação efetuada com sucesso !\nFoi criado o arquivo EMAIL.CSV na pasta %1 ")
                 .arg(QDir::toNativeSeparators(folder)),
             this);
}
