#pragma once

#include <QDialog>

class QCalendarWidget;

// A month calendar, weeks from Monday, on today's date whenever it is shown.
class TCalendario : public QDialog
{
    Q_OBJECT
public:
    explicit TCalendario(QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QCalendarWidget *m_calendar = nullptr;
};
