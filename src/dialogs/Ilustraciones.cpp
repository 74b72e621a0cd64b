/*
 * Paints the program's pictures with QPainter on transparent pixmaps, so a QGuiApplication must
 * exist before any of these functions is called. Each picture starts from a blank canvas with
 * antialiasing on and is put together from two helpers that draw on the caller's painter. One
 * scale drawing serves the logo, the presentation picture and the icons, and only the logo shows
 * digits on its display.
 */
#include "dialogs/Ilustraciones.h"

#include <QFont>

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace zelvanto {

namespace {

const QColor kMarino(0x1f, 0x3a, 0x6e);
const QColor kAzul(0x2f, 0x6d, 0xb5);
const QColor kPantalla(0x12, 0x2b, 0x1c);
const QColor kCifras(0x5c, 0xf0, 0x8a);
const QColor kNaranja(0xf0, 0x8a, 0x24);

QPixmap lienzo(int ancho, int alto)
{
    QPixmap p(ancho, alto);
    // A new QPixmap starts with undefined pixels; this fill also gives it an alpha channel, so
    // what lies around the shapes stays see-through.
    p.fill(Qt::transparent);
    return p;
}

// A scale inside the rectangle r: pan on a column, body with a price display.
void dibujaBascula(QPainter& g, const QRectF& r, bool conCifras)
{
    // One hundredth of the width is the unit for pan, column, corners and margins, while the body
    // takes the height that is left. In the logo, 125 wide and 96 high, u is 1.25, so the body
    // starts 30 pixels down and is 66 high.
    const double u = r.width() / 100.0;
    g.setPen(Qt::NoPen);
    // Pan.
    QLinearGradient plato(r.left(), r.top(), r.left(), r.top() + 14 * u);
    plato.setColorAt(0, QColor(0xd9, 0xde, 0xe6));
    plato.setColorAt(1, QColor(0x9a, 0xa4, 0xb3));
    g.setBrush(plato);
    g.drawRoundedRect(QRectF(r.left() + 8 * u, r.top() + 4 * u, 84 * u, 10 * u), 5 * u, 5 * u);
    // Column.
    g.setBrush(QColor(0x7a, 0x84, 0x94));
    g.drawRect(QRectF(r.left() + 44 * u, r.top() + 14 * u, 12 * u, 10 * u));
    // Body.
    QLinearGradient cuerpo(r.left(), r.top() + 24 * u, r.left(), r.bottom());
    cuerpo.setColorAt(0, kAzul);
    cuerpo.setColorAt(1, kMarino);
    g.setBrush(cuerpo);
    g.drawRoundedRect(QRectF(r.left(), r.top() + 24 * u, 100 * u, r.height() - 24 * u), 8 * u, 8 * u);
    // Display.
    const QRectF pantalla(r.left() + 12 * u, r.top() + 32 * u, 76 * u, r.height() - 44 * u);
    g.setBrush(kPantalla);
    g.drawRoundedRect(pantalla, 3 * u, 3 * u);
    if (conCifras) {
        // The tighter of two limits sets the size: the logo's display is 95 by 41, which allows
        // 26.65 by height but 18.27 by width, so the digits are 18 pixels high.
        QFont f(QStringLiteral("DejaVu Sans Mono"));
        // Seven monospaced characters across the display, at most.
        f.setPixelSize(static_cast<int>(std::min(pantalla.height() * 0.65, pantalla.width() / 5.2)));
        f.setBold(true);
        g.setFont(f);
        g.setPen(kCifras);
        g.drawText(pantalla, Qt::AlignCenter, QStringLiteral("$ 48.90"));
    } else {
        // Without digits a plain bar stands for the price, in the middle 30 percent of the
        // display's height. The pen is still off from the top of the function, so it gets no
        // outline.
        g.setBrush(kCifras);
        g.drawRect(pantalla.adjusted(6 * u, pantalla.height() * 0.35, -6 * u, -pantalla.height() * 0.35));
    }
}

// The tag is drawn in its own frame, 44 by 26 with the point at x = -12, and its corner (0, 0)
// lands on origen. QPainter applies the last transform first: scale, then turn, then move. Save
// and restore keep transform, pen, brush and font from reaching the caller's next shapes.
void dibujaEtiqueta(QPainter& g, const QPointF& origen, double escala, const QString& precio, double giro)
{
    g.save();
    g.translate(origen);
    g.rotate(giro);
    g.scale(escala, escala);
    QPainterPath forma;
    forma.moveTo(0, 0);
    forma.lineTo(44, 0);
    forma.lineTo(44, 26);
    forma.lineTo(0, 26);
    forma.lineTo(-12, 13);
    forma.closeSubpath();
    g.setPen(QPen(kMarino, 1.5));
    g.setBrush(Qt::white);
    g.drawPath(forma);
    g.setBrush(kNaranja);
    g.setPen(Qt::NoPen);
    g.drawEllipse(QPointF(-3, 13), 3, 3);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(11);
    f.setBold(true);
    g.setFont(f);
    g.setPen(kMarino);
    g.drawText(QRectF(2, 0, 42, 26), Qt::AlignCenter, precio);
    g.restore();
}

}  // namespace

QPixmap LogoProducto()
{
    QPixmap p = lienzo(169, 112);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    // Leaves 22 pixels on each side and 8 above and below. TfPresentacion gives its label the same
    // 169 by 112, so change both together.
    dibujaBascula(g, QRectF(22, 8, 125, 96), true);
    return p;
}

QPixmap ImagenPresentacion()
{
    QPixmap p = lienzo(201, 88);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    // A dashed path from the tags to a small scale: prices travelling over the network.
    g.setPen(QPen(kAzul, 2, Qt::DashLine));
    g.drawLine(QPointF(70, 44), QPointF(142, 44));
    g.setPen(Qt::NoPen);
    g.setBrush(kAzul);
    QPainterPath flecha;
    // The head spans x from 140 to 150, so the dashed line, which runs to 142, ends beneath it.
    flecha.moveTo(150, 44);
    flecha.lineTo(140, 38);
    flecha.lineTo(140, 50);
    flecha.closeSubpath();
    g.drawPath(flecha);
    // A negative angle turns anticlockwise, so the two tags spread like a fan towards the scale.
    dibujaEtiqueta(g, QPointF(18, 14), 1.0, QStringLiteral("$12.50"), -8);
    dibujaEtiqueta(g, QPointF(22, 48), 1.0, QStringLiteral("$7.90"), 6);
    dibujaBascula(g, QRectF(154, 22, 42, 44), false);
    return p;
}

// The side must be positive, since a pixmap of zero size cannot be painted on. For 32 the scale is
// 31 wide and 27.2 high, starting 3.2 from the top.
QPixmap IconoDeLado(int lado)
{
    QPixmap p = lienzo(lado, lado);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    dibujaBascula(g, QRectF(0.5, lado * 0.1, lado - 1.0, lado * 0.85), false);
    g.end();
    return p;
}

QIcon IconoAplicacion()
{
    QIcon icono;
    // Each size is drawn afresh instead of being scaled from one picture; QIcon then picks the one
    // that suits the size asked for.
    for (const int lado : {16, 24, 32, 48, 64}) {
        icono.addPixmap(IconoDeLado(lado));
    }
    return icono;
}

}  // namespace zelvanto
