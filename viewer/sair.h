#pragma once

#include <QDialog>

// Asks before the viewer ends: accepted by "Sim", rejected by "Não" (the default) and Esc.
class TFinalizar : public QDialog
{
    Q_OBJECT
public:
    explicit TFinalizar(QWidget *parent = nullptr);
};
