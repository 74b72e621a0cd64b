/*
 * Shows a borderless box with the product's pictures, name, version and web link, and closes it by
 * a timer. Showing it reads Tipo to choose the delay and starts the timer; done() stops the timer
 * and sets Tipo back to 0, so a caller sets Tipo to 1 before each showing that should last. Labels
 * hold the pictures, the version and the link, while paintEvent draws the frame and the name on
 * the window itself.
 */
#include "dialogs/TfPresentacion.h"

#include "dialogs/Ilustraciones.h"
#include "platform/Version.h"

#include <QDesktopServices>
#include <QEvent>
#include <QLabel>
#include <QPainter>

namespace zelvanto {

namespace {

// The layout is fixed in pixels: logo from 16 to 128, name from 136 to 164, picture from 178 to
// 266, version from 282 to 302, and the link measured up from the bottom edge. A taller item needs
// the ones below it moved.
constexpr int kAncho = 350;
constexpr int kAlto = 376;
constexpr int kCierreMs = 1000;
constexpr int kCierreLargoMs = 60000;
constexpr int kTopeLogo = 16;
constexpr int kTopeNombre = 136;
constexpr int kTopeImagen = 178;
constexpr int kTopeVersion = 282;

QFont tahoma(int pixeles, bool negrita = false)
{
    QFont f(QStringLiteral("Tahoma"));
    // Pixels and not points, so the text keeps its proportion to the fixed layout whatever the
    // screen's DPI.
    f.setPixelSize(pixeles);
    f.setBold(negrita);
    return f;
}

bool abreConElSistema(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

}  // namespace

// An empty abre is replaced by the desktop's handler here, which is why lbWebClick can call abre_
// without testing it.
TfPresentacion::TfPresentacion(QString sitioWeb, QWidget* padre, AbreEnlace abre)
    : QDialog(padre, Qt::Dialog | Qt::FramelessWindowHint),
      sitioWeb_(std::move(sitioWeb)),
      abre_(abre ? std::move(abre) : AbreEnlace(&abreConElSistema))
{
    setWindowTitle(QStringLiteral("Acerca de..."));
    setAutoFillBackground(true);
    QPalette blanco = palette();
    blanco.setColor(QPalette::Window, Qt::white);
    setPalette(blanco);

    auto* logo = new QLabel(this);
    logo->setPixmap(LogoProducto());
    // Integer division places it: (350 - 169) / 2 gives 90. Width and height repeat the size
    // LogoProducto draws, as the next picture's do for ImagenPresentacion.
    logo->setGeometry((kAncho - 169) / 2, kTopeLogo, 169, 112);
    auto* imagen = new QLabel(this);
    imagen->setPixmap(ImagenPresentacion());
    imagen->setGeometry((kAncho - 201) / 2, kTopeImagen, 201, 88);

    lbVersion = new QLabel(this);
    lbVersion->setFont(tahoma(13));
    lbVersion->setAlignment(Qt::AlignCenter);
    lbVersion->setGeometry(0, kTopeVersion, kAncho, 20);

    lbWeb = new QLabel(sitioWeb_, this);
    lbWeb->setFont(tahoma(11));
    QPalette enlace = lbWeb->palette();
    enlace.setColor(QPalette::WindowText, enlace.color(QPalette::Link));
    lbWeb->setPalette(enlace);
    lbWeb->setCursor(Qt::PointingHandCursor);
    lbWeb->adjustSize();
    lbWeb->move(10, kAlto - lbWeb->height() - 8);
    // A QLabel has no clicked signal for its whole area, so hover and clicks are picked out of its
    // events in eventFilter.
    lbWeb->installEventFilter(this);

    tClose_.setSingleShot(true);
    tClose_.setInterval(kCierreMs);
    connect(&tClose_, &QTimer::timeout, this, [this] {
        tClose_.stop();
        close();
    });
}

void TfPresentacion::showEvent(QShowEvent* evento)
{
    // Set at each showing because Tipo may have changed since the last; a value other than 1 gets
    // the short delay.
    tClose_.setInterval(Tipo == 1 ? kCierreLargoMs : kCierreMs);
    tClose_.start();
    setFixedSize(kAncho, kAlto);
    lbVersion->setText(QStringLiteral("Versión ") + VersionPrograma());
    QDialog::showEvent(evento);
}

void TfPresentacion::paintEvent(QPaintEvent* evento)
{
    QDialog::paintEvent(evento);
    QPainter g(this);
    g.setPen(QColor(0x80, 0x80, 0x80));
    // With a thin pen drawRect reaches one pixel beyond the rectangle's width and height, so
    // without the -1 the right and bottom edges would fall outside the window.
    g.drawRect(rect().adjusted(0, 0, -1, -1));
    // The name with its silver shadow one pixel left and two down.
    const QRect nombre(0, kTopeNombre, kAncho, 28);
    g.setFont(tahoma(16, true));
    g.setPen(QColor(0xc0, 0xc0, 0xc0));
    // The shadow goes first so that the name covers it.
    g.drawText(nombre.translated(-1, 2), Qt::AlignCenter, QStringLiteral("Zelvanto"));
    g.setPen(QColor(0x00, 0x00, 0x80));
    g.drawText(nombre, Qt::AlignCenter, QStringLiteral("Zelvanto"));
}

void TfPresentacion::mousePressEvent(QMouseEvent* evento)
{
    if (Tipo == 1) {
        close();
        return;
    }
    QDialog::mousePressEvent(evento);
}

// close() arrives here by way of QDialog's reject(), so the timer, Esc and a click share this
// path. Tipo is reset before the base call, which emits finished(), so a handler of that signal
// can set it for the next showing.
void TfPresentacion::done(int resultado)
{
    tClose_.stop();
    Tipo = 0;
    QDialog::done(resultado);
}

bool TfPresentacion::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == lbWeb) {
        switch (evento->type()) {
            case QEvent::Enter:
                lbWebMouseEnter();
                break;
            case QEvent::Leave:
                lbWebMouseLeave();
                break;
            case QEvent::MouseButtonRelease:
                lbWebClick();
                return true;
            default:
                break;
        }
    }
    // Enter and Leave come through here too, so the label still gets them; only the button release
    // is consumed above.
    return QDialog::eventFilter(objeto, evento);
}

void TfPresentacion::lbWebClick()
{
    // The address is a setting: only a web page is opened, never a file or a program.
    const QUrl url = QUrl::fromUserInput(sitioWeb_);
    // fromUserInput puts http before a bare host name, so a setting without a scheme passes this
    // test. Text it cannot read gives an empty scheme and opens nothing.
    if (url.scheme() == QStringLiteral("http") || url.scheme() == QStringLiteral("https")) {
        abre_(url);
    }
}

void TfPresentacion::lbWebMouseEnter()
{
    // font() gives read-only access, so the underline is changed on a copy and set back, which
    // keeps family and size.
    QFont f = lbWeb->font();
    f.setUnderline(true);
    lbWeb->setFont(f);
}

void TfPresentacion::lbWebMouseLeave()
{
    QFont f = lbWeb->font();
    f.setUnderline(false);
    lbWeb->setFont(f);
}

}  // namespace zelvanto
