#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>
#include <vector>

namespace zelvanto {

// The single-byte ANSI code page of the exchange files and of database text.
class CodigoAnsi {
public:
    // The code page named by ZELVANTO_CODEPAGE (iconv's name for it), Windows-1252 by default.
    static CodigoAnsi delEntorno();

    // Throws Error when the system does not know the name or it is not single-byte.
    explicit CodigoAnsi(const QString& nombre);

    const QString& nombre() const { return nombre_; }
    // A character the code page lacks becomes "?", as Windows does.
    QByteArray codifica(const QString& texto) const;
    // The same, appended to `destino`.
    void codificaEn(QByteArray& destino, QStringView texto) const;
    // A byte the code page leaves undefined keeps its own value as code point.
    QString decodifica(const QByteArray& bytes) const;
    QString decodifica(const char* datos, qsizetype largo) const;

private:
    QString nombre_;
    std::array<char16_t, 256> aUnicode_{};
    // Byte of each UTF-16 code unit, -1 where the page has none: one lookup per character.
    std::vector<std::int16_t> aAnsi_;
};

}  // namespace zelvanto
