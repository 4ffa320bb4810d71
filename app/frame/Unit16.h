#pragma once

#include <QDialog>

class QLabel;

// The about window: product, titles and the program's version.
class TAboutBox : public QDialog
{
    Q_OBJECT
public:
    explicit TAboutBox(QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLabel *m_version = nullptr;
};
