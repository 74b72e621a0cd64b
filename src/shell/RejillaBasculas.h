#pragma once

#include "config/ModeloBasculas.h"

#include <QTableView>

namespace zelvanto {

// The scale grid cxGrid1: the view of ModeloBasculas, handing it the focus, clicks and the keys of
// its cell editors, and moving the focus where the rules say.
class RejillaBasculas : public QTableView {
    Q_OBJECT

public:
    explicit RejillaBasculas(ModeloBasculas& modelo, QWidget* padre = nullptr);
    ~RejillaBasculas() override;
    RejillaBasculas(const RejillaBasculas&) = delete;
    RejillaBasculas& operator=(const RejillaBasculas&) = delete;

    ModeloBasculas& modelo() const { return modelo_; }
    // The focus came into the grid from another control.
    void cxGrid1Enter();
    // Opens the editor of that cell, focused, its text selected.
    void editaCelda(const Celda& celda);
    // Posts the row being edited: the open editor's value is kept, an untouched new row goes.
    void publicaFila();

Q_SIGNALS:
    // A typed value was refused, and why.
    void rechazado(const QString& motivo);

protected:
    void keyPressEvent(QKeyEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void currentChanged(const QModelIndex& actual, const QModelIndex& anterior) override;

private:
    bool contiene(const QWidget* w) const;

    ModeloBasculas& modelo_;
    // The application's focus changes, heard until this grid starts to go.
    QMetaObject::Connection foco_;
};

}  // namespace zelvanto
