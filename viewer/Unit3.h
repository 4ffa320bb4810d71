#pragma once

#include <QDialog>

// The viewer's about box: name, what it opens and its version.
class TSobre : public QDialog
{
    Q_OBJECT
public:
    static constexpr auto Version = "2.0";

    explicit TSobre(QWidget *parent = nullptr);
};
