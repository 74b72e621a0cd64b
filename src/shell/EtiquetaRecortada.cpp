#include "shell/EtiquetaRecortada.h"

#include <QFontMetrics>
#include <QResizeEvent>

#include <algorithm>

namespace zelvanto {

EtiquetaRecortada::EtiquetaRecortada(QWidget* padre) : QLabel(padre)
{
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void EtiquetaRecortada::ponTexto(const QString& texto)
{
    completo_ = texto;
    setToolTip(texto);
    recorta();
}

QSize EtiquetaRecortada::minimumSizeHint() const
{
    // It may shrink to nothing but its ellipsis: the layout gives it what is left.
    return {0, QLabel::minimumSizeHint().height()};
}

void EtiquetaRecortada::resizeEvent(QResizeEvent* evento)
{
    QLabel::resizeEvent(evento);
    recorta();
}

void EtiquetaRecortada::recorta()
{
    const int ancho = contentsRect().width();
    setText(fontMetrics().elidedText(completo_, Qt::ElideRight, std::max(ancho, 0)));
}

}  // namespace zelvanto
