#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QWidget>

// A text written from bottom to top, for the group names down the side of the category chart.
class VerticalLabel : public QWidget
{
    Q_OBJECT
public:
    VerticalLabel(const QString &text, QWidget *parent = nullptr);
    QString text() const { return m_text; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
};

// "Tipos de PRM": the six drug-related-problem categories of the Granada consensus in their three groups,
// each with its description and qualifier. Read-only; Esc or the close box closes it.
class TFormTipoPRM : public QDialog
{
    Q_OBJECT
public:
    struct Category
    {
        QString name;
        QStringList lines;     // the description, line by line
        QStringList qualifier; // on the right, line by line
    };
    struct Group
    {
        QString name;
        QList<Category> categories;
    };
    static const QList<Group> &groups();

    explicit TFormTipoPRM(QWidget *parent = nullptr);
};
