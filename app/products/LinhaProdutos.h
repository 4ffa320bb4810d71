#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

namespace Kit {
class KeyPreview;
}
namespace Data {
class TableCursor;
}
class QComboBox;
class QProgressBar;
class QPushButton;

// Gives one status to every product of a line, walking the product window's table in its order.
// The activation and deactivation windows are this window with their own captions and status.
class LineStatusWindow : public QWidget
{
    Q_OBJECT
public:
    // What a run did: the products it changed and, when it stopped early, why.
    struct Result
    {
        enum class Outcome { Done, RecordInUse, Failed };
        Outcome outcome = Outcome::Done;
        int changed = 0;
        QString error;
    };

    // Walks every product from the first, in the table's order; each one whose CodClass is `codClass`
    // is edited, given `status` and stored at once. `progress` gets 2 more after every S-th product
    // (S = products / 50, at least 1). Stops at the first product that cannot be edited or stored;
    // the products stored before keep their new status.
    static Result applyStatus(Data::TableCursor &produtos, const QString &codClass, const QString &status,
                              const std::function<void(int step)> &progress = {});

    QComboBox *comboLinha() const { return m_comboLinha; }
    QProgressBar *barra() const { return m_barra; }

protected:
    LineStatusWindow(Data::TableCursor *produtos, Data::TableCursor *linhas, const QString &caption,
                     const QString &objectName, const char *actionName, const QString &actionCaption,
                     const QString &status, QWidget *parent);

    void showEvent(QShowEvent *event) override;

private:
    void fillLines(Data::TableCursor *linhas);
    void run();

    QPointer<Data::TableCursor> m_produtos;
    QString m_status;
    QComboBox *m_comboLinha = nullptr;
    QProgressBar *m_barra = nullptr;
    QPushButton *m_btAcao = nullptr;
    QPushButton *m_btFechar = nullptr;
    Kit::KeyPreview *m_keys = nullptr;
};
