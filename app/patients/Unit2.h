#pragma once

#include <QWidget>

// The patient registry: one patient of the current-patient cursor, browsed or edited.
class TFormCli : public QWidget
{
    Q_OBJECT

public:
    explicit TFormCli(QWidget *parent = nullptr);
};
