/*
 * Shows the scale list and edits it in place, while the model decides where the focus goes next.
 * Key presses in an open cell editor pass through eventFilter(), which posts the value, asks the
 * model for the following cell and opens it with editaCelda(). Values reach the model through the
 * delegate, which reports a refusal through rechazado(). Leaving a row, whether by moving to
 * another or through publicaFila(), is passed on to the model with dejaFila().
 */
#include "shell/RejillaBasculas.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>

#include <array>
#include <numeric>

namespace zelvanto {

namespace {

// The first widths, and the proportion in which the columns share the grid's width.
constexpr std::array<int, 4> kAnchos{150, 64, 170, 124};

// Plain line editors whose keys the grid sees first, and whose refused values it hears about.
class DelegadoBasculas : public QStyledItemDelegate {
public:
    explicit DelegadoBasculas(RejillaBasculas* rejilla) : QStyledItemDelegate(rejilla), rejilla_(rejilla) {}

    QWidget* createEditor(QWidget* padre, const QStyleOptionViewItem& /*opcion*/,
                          const QModelIndex& indice) const override
    {
        auto* editor = new QLineEdit(padre);
        // The address column is limited only in length while typing. The others accept up to five
        // digits, or nothing at all, and the validator belongs to the editor and goes with it.
        if (indice.column() == ModeloBasculas::kIp) {
            editor->setMaxLength(ModeloBasculas::kLargoIp);
        } else {
            editor->setValidator(
                new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), editor));
        }
        // Lets the grid's eventFilter() handle Enter and the right arrow before the line edit
        // does.
        editor->installEventFilter(rejilla_);
        return editor;
    }

    // A scale tried by "Probar básculas" shows whether it answered; its state, whether it took its
    // last send.
    void initStyleOption(QStyleOptionViewItem* opcion, const QModelIndex& indice) const override
    {
        QStyledItemDelegate::initStyleOption(opcion, indice);
        // The columns from kEstado on are coloured by kRolSalud, the earlier ones by kRolAlcance.
        // An invalid value means there is no result yet: no background is set, and in the later
        // columns the text is greyed instead.
        const bool envios = indice.column() >= ModeloBasculas::kEstado;
        const QVariant marca = indice.data(envios ? ModeloBasculas::kRolSalud : ModeloBasculas::kRolAlcance);
        if (marca.isValid()) {
            opcion->backgroundBrush = marca.toBool() ? QColor(0xd4, 0xf4, 0xd4) : QColor(0xf8, 0xd0, 0xd0);
        } else if (envios) {
            opcion->palette.setColor(QPalette::Text, opcion->palette.color(QPalette::Disabled, QPalette::Text));
        }
    }

    void setModelData(QWidget* editor, QAbstractItemModel* modelo, const QModelIndex& indice) const override
    {
        const QString texto = static_cast<QLineEdit*>(editor)->text();
        // The reason is read straight after the refusal, while it still belongs to this value.
        if (!modelo->setData(indice, texto, Qt::EditRole)) {
            Q_EMIT rejilla_->rechazado(rejilla_->modelo().motivo());
        }
    }

private:
    RejillaBasculas* rejilla_;
};

}  // namespace

RejillaBasculas::RejillaBasculas(ModeloBasculas& modelo, QWidget* padre) : QTableView(padre), modelo_(modelo)
{
    // The view does not own the model, which has to outlive the grid.
    setModel(&modelo_);
    setItemDelegate(new DelegadoBasculas(this));
    verticalHeader()->hide();
    for (std::size_t c = 0; c < kAnchos.size(); ++c) {
        setColumnWidth(static_cast<int>(c), kAnchos.at(c));
    }
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    connect(this, &QTableView::clicked, this, [this](const QModelIndex& indice) { modelo_.pulsaCelda(indice.row()); });
    // Entering the grid from another control; its own editors coming and going are not that.
    foco_ = connect(qApp, &QApplication::focusChanged, this, [this](QWidget* antes, QWidget* ahora) {
        // A null antes means that no widget of the program had the focus before, as when the user
        // returns from another application; that does not count as entering. Cell editors are
        // descendants of the grid, so contiene() covers them.
        if (antes != nullptr && contiene(ahora) && !contiene(antes)) {
            cxGrid1Enter();
        }
    });
}

RejillaBasculas::~RejillaBasculas()
{
    // ~QWidget gives up the focus and the application says so: by then this is no grid any more,
    // and the context object's own disconnection comes later still.
    disconnect(foco_);
}

void RejillaBasculas::resizeEvent(QResizeEvent* evento)
{
    QTableView::resizeEvent(evento);
    // The columns share the grid's whole width, in the proportion of their first widths.
    const int ancho = viewport()->width();
    const int total = std::accumulate(kAnchos.begin(), kAnchos.end(), 0);
    int usado = 0;
    const std::size_t ultima = kAnchos.size() - 1;
    for (std::size_t c = 0; c < ultima; ++c) {
        // Integer division rounds down, and the last column takes the remainder so that no gap is
        // left. With a width of 600 and a total of 508, the first three get 177, 75 and 200, and
        // the last gets 148 where its own share would be 146.
        const int a = ancho * kAnchos.at(c) / total;
        setColumnWidth(static_cast<int>(c), a);
        usado += a;
    }
    setColumnWidth(static_cast<int>(ultima), ancho - usado);
}

bool RejillaBasculas::contiene(const QWidget* w) const
{
    return w != nullptr && (w == this || isAncestorOf(w));
}

void RejillaBasculas::cxGrid1Enter()
{
    // With no current cell the row passed is -1. An empty answer leaves the focus as it is, with
    // no editor opened.
    if (const std::optional<Celda> celda = modelo_.entra(currentIndex().row())) {
        editaCelda(*celda);
    }
}

void RejillaBasculas::editaCelda(const Celda& celda)
{
    const QModelIndex indice = model()->index(celda.fila, celda.columna);
    if (!indice.isValid()) {
        return;
    }
    setCurrentIndex(indice);
    edit(indice);
    // indexWidget() also returns an open editor, and null if the cell did not open one.
    if (auto* editor = qobject_cast<QLineEdit*>(indexWidget(indice))) {
        editor->selectAll();
    }
}

void RejillaBasculas::publicaFila()
{
    // The typed value is committed before the model is told that the row is left, so the model
    // judges the row with that value in it. With no editor open only the second step happens.
    if (QWidget* editor = indexWidget(currentIndex())) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    modelo_.dejaFila(currentIndex().row());
}

void RejillaBasculas::keyPressEvent(QKeyEvent* evento)
{
    // The grid's own delete: no question asked.
    if (evento->key() == Qt::Key_Delete && state() != QAbstractItemView::EditingState && currentIndex().isValid()) {
        modelo_.borra(currentIndex().row());
        return;
    }
    QTableView::keyPressEvent(evento);
}

bool RejillaBasculas::eventFilter(QObject* objeto, QEvent* evento)
{
    auto* editor = qobject_cast<QLineEdit*>(objeto);
    if (editor == nullptr || evento->type() != QEvent::KeyPress) {
        return QTableView::eventFilter(objeto, evento);
    }
    const int tecla = static_cast<QKeyEvent*>(evento)->key();
    // Taken before the editor closes, since the model's answer depends on the cell where the key
    // was pressed.
    const Celda celda{currentIndex().row(), currentIndex().column()};
    std::optional<Celda> siguiente;
    if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
        // Enter posts the value first and asks for the next cell afterwards. NoHint keeps the view
        // from choosing a cell of its own.
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
        siguiente = modelo_.teclaEnter(celda);
    } else if (tecla == Qt::Key_Right && (siguiente = modelo_.flechaDerecha(celda))) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    } else {
        return QTableView::eventFilter(objeto, evento);
    }
    editaCelda(*siguiente);
    // Consumes the key, so the editor just closed does not act on it as well.
    return true;
}

void RejillaBasculas::currentChanged(const QModelIndex& actual, const QModelIndex& anterior)
{
    QTableView::currentChanged(actual, anterior);
    // Moving between columns of the same row does not count as leaving it, so a row can be filled
    // in cell by cell.
    if (anterior.isValid() && anterior.row() != actual.row()) {
        modelo_.dejaFila(anterior.row());
    }
}

}  // namespace zelvanto
