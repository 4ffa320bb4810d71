#pragma once

#include "reports/FramedDocument.h"

#include <QTextDocument>

// A text for the patient on the care of medicines or on how to take them, in the document frame: the
// installation's rich-text file, loaded just before the pages are laid out, flowing over as many pages
// as it needs.
class TFormQRCuidadosMedic : public FramedDocument
{
public:
    // TipoTexto: 1 the care text (Cuidados.rtf), 3 the mode-of-use text (Modouso.rtf). The file is looked
    // for in `folder`, by default the installation data's.
    TFormQRCuidadosMedic(Data::Database &database, const QVariant &codCliente, int TipoTexto,
                         const QString &folder = {});

    // The text file of a choice; empty for an unknown choice.
    static QString fileName(int TipoTexto);
    // Where the installation's texts are: its data folder, else the working directory.
    static QString textFolder();

    const QTextDocument &Texto() const { return m_texto; }

protected:
    bool beforeLayout(QString *error) override;

private:
    QString m_path;
    QTextDocument m_texto;
};
