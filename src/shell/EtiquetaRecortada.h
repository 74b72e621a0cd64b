#pragma once

#include <QLabel>
#include <QString>

namespace zelvanto {

// A one-line label that never cuts a text silently: what does not fit ends with "…", and the whole
// text is its tooltip.
class EtiquetaRecortada : public QLabel {
    Q_OBJECT

public:
    explicit EtiquetaRecortada(QWidget* padre = nullptr);

    void ponTexto(const QString& texto);
    const QString& textoCompleto() const { return completo_; }

    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* evento) override;

private:
    void recorta();

    QString completo_;
};

}  // namespace zelvanto
