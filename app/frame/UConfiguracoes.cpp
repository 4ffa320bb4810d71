/*
 * Edits this workstation's settings on five tabs. The constructor builds the pages, load fills
 * them from FarmaIdentidade, WorkstationSettings and AliasSettings, and showBackendFields then
 * enables the fields of the chosen backend. Gravar runs validate, notes whether the data location
 * changed, writes everything with save and closes; Testar conexão probes the edited location
 * without saving it. refuse brings the tab holding a rejected control to the front before showing
 * the message.
 */
#include "frame/UConfiguracoes.h"

#include "kit/Accessibility.h"
#include "data/Alias.h"
#include "kit/CPF_CGC.h"
#include "data/Database.h"
#include "kit/EstadosBrasileiros.h"
#include "data/FarmaIdentidade.h"
#include "kit/FormLayout.h"
#include "kit/KeyPreview.h"
#include "kit/PasswordEdit.h"
#include "kit/RotinasGerais.h"
#include "kit/UpperLineEdit.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>

#include <utility>

using namespace Kit;
using namespace Data;

using namespace Layouting;

namespace {

// Matches the four-character limit that the users-page note states.
constexpr int InitialPasswordLength = 4;
// Together with the digits-only validator, this caps the CPF field at exactly the 11 digits the
// placeholder asks for.
constexpr int CpfLength = 11;

template<typename Widget>
Widget *named(Widget *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QLineEdit *newEdit(const char *name, int maxLength)
{
    auto edit = named(new QLineEdit, name);
    edit->setMaxLength(maxLength);
    return edit;
}

QLabel *newNote(const char *name, const QString &text)
{
    auto note = named(new QLabel(text), name);
    note->setWordWrap(true);
    return note;
}

QComboBox *newStateCombo(const char *name, bool allowEmpty)
{
    auto combo = named(new QComboBox, name);
    // The blank first item lets an unset state be shown and saved as empty. The pharmacist's state
    // uses it; the postal-code state does not.
    if (allowEmpty)
        combo->addItem(QString());
    combo->addItems(EstadosBrasileiros());
    return combo;
}

// A value stored by hand that is not in the list is kept rather than lost on the next save.
void selectText(QComboBox *combo, const QString &text)
{
    // A blank value finds the blank item in cbUF. In cbUFCep, which has no blank item, the same
    // value is appended as a new empty entry.
    int index = combo->findText(text);
    if (index < 0) {
        combo->addItem(text);
        index = combo->count() - 1;
    }
    combo->setCurrentIndex(index);
}

QString folderText(const QLineEdit *edit)
{
    // Converts native separators to "/", so on Windows " C:\Backup\KLV " becomes "C:/Backup/KLV";
    // validation, saving and the folder dialog all see this form.
    return QDir::fromNativeSeparators(edit->text().trimmed());
}

// Empty when the folder exists or has just been created; otherwise what keeps it from being used.
QString folderProblem(const QString &what, const QString &folder)
{
    // The checks run in this order: empty, an existing non-folder, then mkpath. mkpath also
    // succeeds for a folder that already exists, so validation can create folders before anything
    // is saved.
    if (folder.isEmpty())
        return QStringLiteral("Informe a %1.").arg(what);
    const QString shown = QDir::toNativeSeparators(folder);
    const QFileInfo info(folder);
    if (info.exists() && !info.isDir())
        return QStringLiteral("A %1 %2 é um arquivo, não uma pasta.").arg(what, shown);
    if (!QDir().mkpath(folder))
        return QStringLiteral("A %1 %2 não existe e não pôde ser criada.").arg(what, shown);
    return {};
}

// libpq's sslmode values with what each means for the connection to the server.
QString sslModeText(const QString &mode)
{
    static const QList<std::pair<QString, QString>> texts = {
        {QStringLiteral("disable"), QStringLiteral("sem criptografia")},
        {QStringLiteral("allow"), QStringLiteral("criptografada só quando o servidor exige")},
        {QStringLiteral("prefer"), QStringLiteral("criptografada quando o servidor oferece (servidor nesta estação)")},
        {QStringLiteral("require"), QStringLiteral("sempre criptografada, sem conferir o certificado")},
        {QStringLiteral("verify-ca"), QStringLiteral("criptografada, certificado de autoridade confiável")},
        {QStringLiteral("verify-full"),
         QStringLiteral("criptografada, certificado e nome do servidor conferidos (servidor na rede)")},
    };
    // A mode missing from the table is shown as the bare value; "prefer" becomes "prefer –
    // criptografada quando o servidor oferece (servidor nesta estação)".
    for (const auto &[value, text] : texts) {
        if (value == mode)
            return value + QStringLiteral(" – ") + text;
    }
    return mode;
}

bool sameLocation(const AliasSettings &a, const AliasSettings &b)
{
    // Only fields of the shared backend are compared. For SQLite, host and port are ignored, and
    // an empty directory counts as the default, so an empty field matches the default path.
    if (a.backend != b.backend)
        return false;
    if (a.backend == AliasSettings::Backend::Sqlite) {
        const auto directory = [](const AliasSettings &settings) {
            return QDir::cleanPath(settings.dataDirectory.isEmpty() ? AliasSettings::defaultDataDirectory()
                                                                   : settings.dataDirectory);
        };
        return directory(a) == directory(b);
    }
    // The PostgreSQL comparison ignores dataDirectory, so a changed SQLite folder under a
    // PostgreSQL setup is not reported as a new location.
    return a.host == b.host && a.port == b.port && a.database == b.database && a.user == b.user
           && a.sslMode == b.sslMode;
}

} // namespace

TFormConfiguracoes::TFormConfiguracoes(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FormConfiguracoes"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Configurações"));

    // The tabs are added in this order; refuse finds a control's tab by scanning them, so the
    // order does not affect it.
    m_pages = named(new QTabWidget, "pcConfiguracoes");
    m_pages->setAccessibleName(QStringLiteral("Configurações"));
    m_pages->addTab(createPharmacistPage(), QStringLiteral("Farmacêutico(a)"));
    m_pages->addTab(createUsersPage(), QStringLiteral("Usuários"));
    m_pages->addTab(createFoldersPage(), QStringLiteral("Pastas"));
    m_pages->addTab(createPostalCodePage(), QStringLiteral("CEP"));
    m_pages->addTab(createDataPage(), QStringLiteral("Dados"));

    auto gravar = named(new QPushButton(QStringLiteral("&Gravar")), "btGravar");
    auto cancelar = named(new QPushButton(QStringLiteral("&Cancelar")), "btCancelar");
    connect(gravar, &QPushButton::clicked, this, &TFormConfiguracoes::btGravarClick);
    connect(cancelar, &QPushButton::clicked, this, &QWidget::close);

    Column{m_pages, Row{Stretch(), gravar, cancelar}}.attachTo(this);

    auto keys = new KeyPreview(this);
    // This must follow the page builders, because m_nome and m_crf are created there.
    keys->setUpperCase({m_nome, m_crf});

    load();
    // An explicit call is needed: when load checks PostgreSQL, m_sqlite never becomes checked and
    // so emits no toggled signal.
    showBackendFields();
    Accessibility::nameControls(this);
}

QWidget *TFormConfiguracoes::createPharmacistPage()
{
    m_titulo = named(new QComboBox, "cbTitulo");
    // The item data "0" or "1" is what gets saved as Titulo; load maps "0" to Dr. and any other
    // value to Dra.
    m_titulo->addItem(QStringLiteral("Dr."), QStringLiteral("0"));
    m_titulo->addItem(QStringLiteral("Dra."), QStringLiteral("1"));
    m_nome = named(new UpperLineEdit(60), "edNome");
    m_crf = named(new UpperLineEdit(10), "edCRF");
    m_uf = newStateCombo("cbUF", true);
    m_tel1 = newEdit("edTel1", 20);
    m_tel2 = newEdit("edTel2", 20);
    m_email = newEdit("edEmail", 60);
    m_cpf = newEdit("edCPF", CpfLength);
    // "\\d*" accepts only digits and allows an empty field, which validate treats as no CPF.
    m_cpf->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), m_cpf));
    m_cpf->setPlaceholderText(QStringLiteral("somente os 11 dígitos"));

    auto page = named(new QWidget, "tsFarmaceutico");
    Column{
        Form{"&Tratamento:", m_titulo, "&Nome:", m_nome, "C&RF:", m_crf, "&UF do CRF:", m_uf,
             "Telefone &1:", m_tel1, "Telefone &2:", m_tel2, "&E-mail:", m_email, "C&PF:", m_cpf},
        newNote("lbNotaFarmaceutico", QStringLiteral("Estes dados saem no cabeçalho e na assinatura dos "
                                                     "documentos impressos para os pacientes.")),
        Stretch(),
    }.attachTo(page);
    return page;
}

QWidget *TFormConfiguracoes::createUsersPage()
{
    m_senhaInicial = named(new PasswordEdit(InitialPasswordLength), "edSenhaInicial");
    // save skips the password when the field is empty, so the stored password survives; load never
    // fills this field.
    m_senhaInicial->setPlaceholderText(QStringLiteral("deixe em branco para manter"));
    // Typing is uppercased here, and save uppercases again, so pasted text is also stored in
    // capitals.
    setUpperCaseTyping(m_senhaInicial);

    auto page = named(new QWidget, "tsUsuarios");
    Column{
        Form{"&Senha inicial:", m_senhaInicial},
        newNote("lbNotaSenhaInicial", QStringLiteral("Cada usuário novo recebe esta senha (até 4 caracteres) "
                                                     "e a troca depois. A senha gravada não é mostrada; "
                                                     "deixe o campo em branco para mantê-la.")),
        Stretch(),
    }.attachTo(page);
    return page;
}

QWidget *TFormConfiguracoes::createFoldersPage()
{
    m_pastaExportacao = named(new QLineEdit, "edPastaExportacao");
    m_pastaBackup = named(new QLineEdit, "edPastaBackup");
    const QString exportCaption = QStringLiteral("Pasta de e&xportação:");
    const QString backupCaption = QStringLiteral("Pasta de &backup:");

    auto page = named(new QWidget, "tsPastas");
    Column{
        Form{exportCaption, folderField(m_pastaExportacao, QStringLiteral("PastaExportacao"), exportCaption),
             backupCaption, folderField(m_pastaBackup, QStringLiteral("PastaBackup"), backupCaption)},
        newNote("lbNotaPastas", QStringLiteral("Uma pasta que não existe é criada ao gravar.")),
        Stretch(),
    }.attachTo(page);
    return page;
}

QWidget *TFormConfiguracoes::createPostalCodePage()
{
    m_ufCep = newStateCombo("cbUFCep", false);

    auto page = named(new QWidget, "tsCEP");
    Column{
        Form{"&Estado dos CEPs:", m_ufCep},
        newNote("lbNotaCep", QStringLiteral("O estado das tabelas de CEP desta instalação; os endereços tirados "
                                            "da consulta de CEP recebem este estado.")),
        Stretch(),
    }.attachTo(page);
    return page;
}

QWidget *TFormConfiguracoes::createDataPage()
{
    m_sqlite = named(new QRadioButton(QStringLiteral("S&QLite: os dados numa pasta desta estação")), "rbSQLite");
    m_postgres = named(new QRadioButton(QStringLiteral("P&ostgreSQL: os dados num servidor, para várias estações")),
                       "rbPostgreSQL");
    m_pastaDados = named(new QLineEdit, "edPastaDados");
    // The placeholder shows the folder used when the field is left empty, matching
    // AliasSettings::load and sameLocation.
    m_pastaDados->setPlaceholderText(QDir::toNativeSeparators(AliasSettings::defaultDataDirectory()));
    const QString folderCaption = QStringLiteral("&Pasta dos dados:");
    m_pastaDadosField = folderField(m_pastaDados, QStringLiteral("PastaDados"), folderCaption);
    m_servidor = newEdit("edServidor", 255);
    m_porta = named(new QSpinBox, "edPorta");
    // The range matches the ports that AliasSettings::load accepts, so validate needs no port
    // check.
    m_porta->setRange(1, 65535);
    // 63 matches PostgreSQL's maximum identifier length in bytes.
    m_banco = newEdit("edBanco", 63);
    m_usuario = newEdit("edUsuario", 63);
    m_ssl = named(new QComboBox, "cbSSL");
    for (const QString &mode : AliasSettings::sslModes())
        m_ssl->addItem(sslModeText(mode), mode);
    auto testar = named(new QPushButton(QStringLiteral("&Testar conexão")), "btTestarConexao");
    connect(testar, &QPushButton::clicked, this, &TFormConfiguracoes::btTestarConexaoClick);
    connect(m_sqlite, &QRadioButton::toggled, this, &TFormConfiguracoes::showBackendFields);

    auto page = named(new QWidget, "tsDados");
    Column{
        m_sqlite,
        Form{folderCaption, m_pastaDadosField},
        m_postgres,
        Form{"Ser&vidor:", m_servidor, "Po&rta:", m_porta, "Banco de &dados:", m_banco, "&Usuário:", m_usuario,
             "Cone&xão segura (SSL):", m_ssl},
        newNote("lbNotaSenhaPostgres", QStringLiteral("A senha do PostgreSQL não fica nas configurações: ela vem "
                                                      "do arquivo ~/.pgpass ou do arquivo indicado em PGPASSFILE.")),
        Row{testar, Stretch()},
        newNote("lbNotaProximaPartida", QStringLiteral("Uma nova localização dos dados vale a partir da próxima "
                                                       "vez que o Tervane for aberto.")),
        Stretch(),
    }.attachTo(page);
    return page;
}

// The edit with a "..." button that picks the folder; the caption that labels the pair names the edit.
QWidget *TFormConfiguracoes::folderField(QLineEdit *edit, const QString &name, const QString &caption)
{
    // The folder dialog opens at the edit's current folder. A cancelled dialog returns an empty
    // string and leaves the edit as it was.
    auto field = new QWidget;
    field->setObjectName(QStringLiteral("pn") + name);
    auto choose = new QToolButton;
    choose->setObjectName(QStringLiteral("bt") + name);
    choose->setText(QStringLiteral("..."));
    const QString plainCaption = Accessibility::withoutMnemonic(caption);
    choose->setToolTip(QStringLiteral("Escolher: ") + plainCaption);
    edit->setAccessibleName(plainCaption);
    connect(choose, &QToolButton::clicked, this, [this, edit, plainCaption] {
        const QString folder = QFileDialog::getExistingDirectory(this, plainCaption, folderText(edit));
        if (!folder.isEmpty())
            edit->setText(QDir::toNativeSeparators(folder));
    });
    Row row{edit, choose};
    // With zero margins, the edit-and-button row lines up with the plain edits in the same form.
    row.layout()->setContentsMargins(0, 0, 0, 0);
    row.attachTo(field);
    // Focus given to the field goes to the edit, so the label's mnemonic reaches the edit rather
    // than the container.
    field->setFocusProxy(edit);
    return field;
}

void TFormConfiguracoes::load()
{
    const FarmaIdentidade identity = FarmaIdentidade::load();
    m_titulo->setCurrentIndex(identity.Titulo == QLatin1String("0") ? 0 : 1);
    m_nome->setText(identity.Nome);
    m_crf->setText(identity.CRF);
    selectText(m_uf, identity.UF);
    m_tel1->setText(identity.Tel1);
    m_tel2->setText(identity.Tel2);
    m_email->setText(identity.Email);
    m_cpf->setText(identity.CPF);

    m_pastaExportacao->setText(QDir::toNativeSeparators(WorkstationSettings::exportFolder()));
    m_pastaBackup->setText(QDir::toNativeSeparators(WorkstationSettings::backupFolder()));
    selectText(m_ufCep, WorkstationSettings::postalCodeState());

    const AliasSettings location = AliasSettings::load();
    (location.backend == AliasSettings::Backend::Postgres ? m_postgres : m_sqlite)->setChecked(true);
    m_pastaDados->setText(QDir::toNativeSeparators(location.dataDirectory));
    m_servidor->setText(location.host);
    m_porta->setValue(location.port);
    m_banco->setText(location.database);
    m_usuario->setText(location.user);
    // A stored mode that is not in sslModes() is appended as its raw value, so saving writes it
    // back unchanged.
    int ssl = m_ssl->findData(location.sslMode);
    if (ssl < 0) {
        m_ssl->addItem(location.sslMode, location.sslMode);
        ssl = m_ssl->count() - 1;
    }
    m_ssl->setCurrentIndex(ssl);
}

AliasSettings TFormConfiguracoes::dataLocation() const
{
    AliasSettings location;
    // Every field is collected whatever the backend, so the values of the inactive backend are
    // saved too.
    location.backend = m_postgres->isChecked() ? AliasSettings::Backend::Postgres : AliasSettings::Backend::Sqlite;
    location.dataDirectory = folderText(m_pastaDados);
    location.host = m_servidor->text().trimmed();
    location.port = m_porta->value();
    location.database = m_banco->text().trimmed();
    location.user = m_usuario->text().trimmed();
    location.sslMode = m_ssl->currentData().toString();
    return location;
}

void TFormConfiguracoes::showBackendFields()
{
    const bool postgres = m_postgres->isChecked();
    m_pastaDadosField->setEnabled(!postgres);
    // The casts give the braced list a single element type; the mixed widget types would not
    // deduce one otherwise.
    for (QWidget *field : {static_cast<QWidget *>(m_servidor), static_cast<QWidget *>(m_porta),
                           static_cast<QWidget *>(m_banco), static_cast<QWidget *>(m_usuario),
                           static_cast<QWidget *>(m_ssl)})
        field->setEnabled(postgres);
}

void TFormConfiguracoes::refuse(QWidget *control, const QString &message)
{
    // Every tab is scanned, and the one that is an ancestor of the control becomes current before
    // the message appears.
    for (int index = 0; index < m_pages->count(); ++index) {
        if (m_pages->widget(index)->isAncestorOf(control))
            m_pages->setCurrentIndex(index);
    }
    // The message comes before setFocus, so focus lands on the control once the message box is
    // dismissed.
    Mensagem(message, this);
    control->setFocus();
}

bool TFormConfiguracoes::validate()
{
    // The checks stop at the first failure. An empty CPF is allowed; a non-empty one must pass
    // ValidaCPF.
    if (!m_cpf->text().isEmpty() && !ValidaCPF(m_cpf->text())) {
        refuse(m_cpf, QStringLiteral("CPF inválido!"));
        return false;
    }
    const QList<std::pair<QLineEdit *, QString>> folders = {
        {m_pastaExportacao, QStringLiteral("pasta de exportação")},
        {m_pastaBackup, QStringLiteral("pasta de backup")},
    };
    for (const auto &[edit, what] : folders) {
        const QString problem = folderProblem(what, folderText(edit));
        if (!problem.isEmpty()) {
            refuse(edit, problem);
            return false;
        }
    }
    // Server and database are required only for PostgreSQL; the SQLite folder is not checked here.
    if (m_postgres->isChecked() && m_servidor->text().trimmed().isEmpty()) {
        refuse(m_servidor, QStringLiteral("Informe o servidor do PostgreSQL."));
        return false;
    }
    if (m_postgres->isChecked() && m_banco->text().trimmed().isEmpty()) {
        refuse(m_banco, QStringLiteral("Informe o banco de dados do PostgreSQL."));
        return false;
    }
    return true;
}

bool TFormConfiguracoes::save()
{
    FarmaIdentidade identity;
    identity.Titulo = m_titulo->currentData().toString();
    identity.Nome = m_nome->text().trimmed();
    identity.CRF = m_crf->text().trimmed();
    identity.UF = m_uf->currentText();
    identity.Tel1 = m_tel1->text().trimmed();
    identity.Tel2 = m_tel2->text().trimmed();
    identity.Email = m_email->text().trimmed();
    identity.CPF = m_cpf->text();

    // Each write returns success. Placing "&& written" after the call keeps short-circuiting from
    // skipping the later writes once one has failed. For example, if identity.save() fails, the
    // export folder is still written.
    bool written = identity.save();
    // An empty password field means "keep the stored one", so nothing is written for it.
    if (!m_senhaInicial->text().isEmpty())
        written = WorkstationSettings::setInitialPassword(m_senhaInicial->text().toUpper()) && written;
    written = WorkstationSettings::setExportFolder(folderText(m_pastaExportacao)) && written;
    written = WorkstationSettings::setBackupFolder(folderText(m_pastaBackup)) && written;
    written = WorkstationSettings::setPostalCodeState(m_ufCep->currentText()) && written;
    written = dataLocation().save() && written;
    // Any failed write produces a single error that names the settings file, and the dialog stays
    // open.
    if (!written) {
        MostraErro(QStringLiteral("Não foi possível gravar as configurações no arquivo %1.")
                       .arg(QDir::toNativeSeparators(AliasSettings::settingsFile())),
                   this);
    }
    return written;
}

void TFormConfiguracoes::btGravarClick()
{
    if (!validate())
        return;
    // The comparison runs before save; afterwards, load would read the new values back and always
    // match.
    const bool locationChanged = !sameLocation(AliasSettings::load(), dataLocation());
    if (!save())
        return;
    // After a successful save the typed password is cleared, so the field again means "keep" if
    // the dialog stays open.
    m_senhaInicial->clear();
    if (locationChanged)
        Mensagem(QStringLiteral("A nova localização dos dados vale a partir da próxima vez que o Tervane "
                                "for aberto."),
                 this);
    // close deletes the dialog because of WA_DeleteOnClose; on validation or save failure the
    // method returns early and the dialog remains.
    close();
}

void TFormConfiguracoes::btTestarConexaoClick()
{
    QString error;
    bool empty = false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The edited, unsaved location is probed. The wait cursor is restored before any message box
    // is shown.
    const bool reached = Database::probe(dataLocation(), &error, &empty);
    QApplication::restoreOverrideCursor();
    if (!reached) {
        MostraErro(error, this);
        return;
    }
    QString text = QStringLiteral("Conexão bem-sucedida.");
    // The empty flag means the server or folder was reached but holds no database yet.
    if (empty)
        text += QStringLiteral("\nO local ainda não tem banco de dados: ele será criado na próxima vez que o "
                               "Tervane for aberto com esta configuração.");
    Mensagem(text, this);
}
