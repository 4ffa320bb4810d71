#pragma once

#include <QWidget>

class Database;
class FieldBinder;
class KeyPreview;
class QPlainTextEdit;
class QPushButton;
class RecordButtons;
class TableCursor;

// "Avisos": the notice board, one text shared by every user and workstation. It is read-only until
// "Al&terar" takes the row's lock, so only one window edits it at a time; "&Gravar" (F12) saves it,
// and closing while editing drops the unsaved text and frees the lock.
class TFormAvisos : public QWidget
{
    Q_OBJECT
public:
    explicit TFormAvisos(Database &database, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void openTable();
    void BitBtn1Click();
    void btGravarClick();

    TableCursor *m_tbAvisos = nullptr;
    FieldBinder *m_binder = nullptr;
    RecordButtons *m_states = nullptr;
    KeyPreview *m_keys = nullptr;
    QPlainTextEdit *m_qdAvisos = nullptr;
    QPushButton *m_bitBtn1 = nullptr;
    QPushButton *m_btGravar = nullptr;
    QPushButton *m_btFechar = nullptr;
};
