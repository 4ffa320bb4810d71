#pragma once

#include <QDialog>

class QCalendarWidget;

// A month calendar that stays on top of the program's windows; it shows no data.
class TFormCalendario : public QDialog
{
    Q_OBJECT
public:
    explicit TFormCalendario(QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QCalendarWidget *m_calendar = nullptr;
};
