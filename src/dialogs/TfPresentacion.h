#pragma once

#include <QDialog>
#include <QTimer>
#include <QUrl>

#include <functional>

class QLabel;

namespace zelvanto {

// "Acerca de...": product name, logo, version and the vendor's web address, in a borderless box
// that closes itself.
class TfPresentacion : public QDialog {
    Q_OBJECT

public:
    using AbreEnlace = std::function<bool(const QUrl&)>;

    // `sitioWeb` is shown and opened by the link; `abre` opens it (the desktop's default handler).
    explicit TfPresentacion(QString sitioWeb, QWidget* padre = nullptr, AbreEnlace abre = {});

    // 0: closes one second after it shows. 1: after a minute, or at a click on the window.
    int Tipo = 0;

    void lbWebClick();
    void lbWebMouseEnter();
    void lbWebMouseLeave();

    QLabel* lbVersion = nullptr;
    QLabel* lbWeb = nullptr;
    const QTimer& tClose() const { return tClose_; }

protected:
    void showEvent(QShowEvent* evento) override;
    void paintEvent(QPaintEvent* evento) override;
    void mousePressEvent(QMouseEvent* evento) override;
    void done(int resultado) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    QString sitioWeb_;
    AbreEnlace abre_;
    QTimer tClose_;
};

}  // namespace zelvanto
