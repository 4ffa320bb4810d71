#pragma once

class QDateEdit;
class QWidget;

// A date picker as the listing windows use it: dd/mm/yyyy with a calendar that drops down.
QDateEdit *datePicker(const char *objectName, QWidget *parent);
