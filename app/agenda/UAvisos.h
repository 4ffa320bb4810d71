#pragma once

#include <QWidget>

namespace Kit {
class KeyPreview;
class RecordButtons;
}
namespace Data {
class Database;
class TableCursor;
}
namespace Forms {
class FieldBinder;
}
class QPlainTextEdit;
class QPushButton;

// "Avisos": the notice board, one text shared by every user and workstation. It is read-only until
// "Al&terar" takes the row's lock, so only one window edits it at a time; "&Gravar" (F12) saves it,
// and closing while editing drops the unsaved text and frees the lock.
class TFormAvisos : public QWidget
{
    Q_OBJECT
public:
    explicit TFormAvisos(Data::Database &database, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void openTable();
    void BitBtn1Click();
    void btGravarClick();

    Data::TableCursor *m_tbAvisos = nullptr;
    Forms::FieldBinder *m_binder = nullptr;
    Kit::RecordButtons *m_states = nullptr;
    Kit::KeyPreview *m_keys = nullptr;
    QPlainTextEdit *m_qdAvisos = nullptr;
    QPushButton *m_bitBtn1 = nullptr;
    QPushButton *m_btGravar = nullptr;
    QPushButton *m_btFechar = nullptr;
};
