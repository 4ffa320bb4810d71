#pragma once

#include <QPointer>
#include <QWidget>

class QLineEdit;
namespace Data {
class TableCursor;
}

// A small box that stays on top of the professionals window and moves its cursor to the first name equal to
// or following what is typed.
class TFormProcMedicos : public QWidget
{
    Q_OBJECT
public:
    TFormProcMedicos(Data::TableCursor *tbMedicos, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void edNomeChange(const QString &text);

    QPointer<Data::TableCursor> m_tbMedicos;
    QLineEdit *m_edNome = nullptr;
};
