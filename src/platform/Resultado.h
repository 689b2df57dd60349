#pragma once
// The result of an operation that may fail in an expected way: a value, or the error text the
// caller shows or logs. Exceptions stay for database failures (ErroBanco) inside storage.
// Here, in the lowest folder, so that every folder (the platform's own services included)
// speaks the same way.
#include <QString>

#include <optional>
#include <utility>

namespace emissor {

// The failing side: `return Falha{QStringLiteral("...")};` converts to any Resultado.
struct Falha {
    QString erro;
};

template <class T>
class [[nodiscard]] Resultado {
public:
    Resultado(T valor) : m_valor(std::move(valor)) {}
    Resultado(Falha falha) : m_erro(std::move(falha.erro)) {}

    bool ok() const { return m_valor.has_value(); }
    explicit operator bool() const { return ok(); }
    const T& valor() const& { return *m_valor; }
    T& valor() & { return *m_valor; }
    T&& valor() && { return std::move(*m_valor); }
    const T* operator->() const { return &*m_valor; }
    const T& operator*() const { return *m_valor; }
    const QString& erro() const { return m_erro; }

private:
    std::optional<T> m_valor;
    QString m_erro;
};

template <>
class [[nodiscard]] Resultado<void> {
public:
    Resultado() = default;
    Resultado(Falha falha) : m_ok(false), m_erro(std::move(falha.erro)) {}

    bool ok() const { return m_ok; }
    explicit operator bool() const { return m_ok; }
    const QString& erro() const { return m_erro; }

private:
    bool m_ok = true;
    QString m_erro;
};

}  // namespace emissor
