#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QTabWidget;
namespace Data {
struct AliasSettings;
}

// The settings of this workstation: the responsible pharmacist printed on the patient documents, the
// initial password of new users, the export and backup folders, the state of the postal-code tables and
// where the data are. A new data location counts from the next start of the program.
class TFormConfiguracoes : public QDialog
{
    Q_OBJECT
public:
    explicit TFormConfiguracoes(QWidget *parent = nullptr);

private:
    QWidget *createPharmacistPage();
    QWidget *createUsersPage();
    QWidget *createFoldersPage();
    QWidget *createPostalCodePage();
    QWidget *createDataPage();
    QWidget *folderField(QLineEdit *edit, const QString &name, const QString &caption);

    void load();
    bool validate();
    bool save();
    Data::AliasSettings dataLocation() const;
    void showBackendFields();
    void refuse(QWidget *control, const QString &message);

    void btGravarClick();
    void btTestarConexaoClick();

    QTabWidget *m_pages = nullptr;
    QComboBox *m_titulo = nullptr;
    QLineEdit *m_nome = nullptr;
    QLineEdit *m_crf = nullptr;
    QComboBox *m_uf = nullptr;
    QLineEdit *m_tel1 = nullptr;
    QLineEdit *m_tel2 = nullptr;
    QLineEdit *m_email = nullptr;
    QLineEdit *m_cpf = nullptr;
    QLineEdit *m_senhaInicial = nullptr;
    QLineEdit *m_pastaExportacao = nullptr;
    QLineEdit *m_pastaBackup = nullptr;
    QComboBox *m_ufCep = nullptr;
    QRadioButton *m_sqlite = nullptr;
    QRadioButton *m_postgres = nullptr;
    QLineEdit *m_pastaDados = nullptr;
    QWidget *m_pastaDadosField = nullptr;
    QLineEdit *m_servidor = nullptr;
    QSpinBox *m_porta = nullptr;
    QLineEdit *m_banco = nullptr;
    QLineEdit *m_usuario = nullptr;
    QComboBox *m_ssl = nullptr;
};
