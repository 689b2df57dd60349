/* Loaded into every test through LD_PRELOAD: a test that tries to reach an address beyond
 * loopback, or to look up a public name (the query would go to the system's name server), is
 * stopped before anything leaves the machine. The message names the address or the name and
 * the process aborts, so the test fails. Unix sockets and loopback go through untouched. */
#define _GNU_SOURCE
#include <arpa/inet.h>
#include <dlfcn.h>
#include <netdb.h>
#include <netinet/in.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

static void escreve(const char* texto) {
    size_t resta = strlen(texto);
    while (resta > 0) {
        const ssize_t n = write(STDERR_FILENO, texto, resta);
        if (n <= 0) return;
        texto += n;
        resta -= (size_t)n;
    }
}

/* `tentativa` says what was tried, e.g. "sendto para 192.0.2.1 porta 123". */
static void bloqueia(const char* tentativa) {
    char texto[512];
    snprintf(texto, sizeof texto,
             "\nguarda_rede: bloqueado: %s. Os testes só podem usar loopback (127.0.0.0/8, ::1): "
             "aponte a raiz de dados do teste para 127.0.0.1.\n",
             tentativa);
    escreve(texto);
    abort();
}

/* The C library's function, looked up once (threads that race store the same pointer). */
static void* original(void** guardada, const char* nome) {
    void* f = __atomic_load_n(guardada, __ATOMIC_ACQUIRE);
    if (f != NULL) return f;
    f = dlsym(RTLD_NEXT, nome);
    if (f == NULL) {
        escreve("guarda_rede: função ");
        escreve(nome);
        escreve(" não encontrada\n");
        abort();
    }
    __atomic_store_n(guardada, f, __ATOMIC_RELEASE);
    return f;
}

#define ORIGINAL(nome) \
    static void* guardada_##nome; \
    const __typeof__(&nome) real = (__typeof__(&nome))original(&guardada_##nome, #nome)

/* Writes the address into `texto` when it is an Internet address beyond loopback. Anything
 * else (Unix, netlink, AF_UNSPEC that dissolves an association, no address) passes. */
static int foraDoLoopback(const struct sockaddr* destino, socklen_t tamanho, char* texto,
                          size_t espaco) {
    if (destino == NULL) return 0;
    if (destino->sa_family == AF_INET && tamanho >= sizeof(struct sockaddr_in)) {
        const struct sockaddr_in* v4 = (const struct sockaddr_in*)destino;
        if ((ntohl(v4->sin_addr.s_addr) >> 24) == 127) return 0;
        char ip[INET_ADDRSTRLEN] = "?";
        inet_ntop(AF_INET, &v4->sin_addr, ip, sizeof ip);
        snprintf(texto, espaco, "%s porta %u", ip, ntohs(v4->sin_port));
        return 1;
    }
    if (destino->sa_family == AF_INET6 && tamanho >= sizeof(struct sockaddr_in6)) {
        const struct sockaddr_in6* v6 = (const struct sockaddr_in6*)destino;
        if (IN6_IS_ADDR_LOOPBACK(&v6->sin6_addr)) return 0;
        if (IN6_IS_ADDR_V4MAPPED(&v6->sin6_addr) && v6->sin6_addr.s6_addr[12] == 127) return 0;
        char ip[INET6_ADDRSTRLEN] = "?";
        inet_ntop(AF_INET6, &v6->sin6_addr, ip, sizeof ip);
        snprintf(texto, espaco, "[%s] porta %u", ip, ntohs(v6->sin6_port));
        return 1;
    }
    if (destino->sa_family == AF_INET || destino->sa_family == AF_INET6) {
        snprintf(texto, espaco, "um endereço de %u bytes, incompleto", (unsigned)tamanho);
        return 1;
    }
    return 0;
}

static void confere(const char* funcao, const struct sockaddr* destino, socklen_t tamanho) {
    char endereco[96];
    if (!foraDoLoopback(destino, tamanho, endereco, sizeof endereco)) return;
    char tentativa[160];
    snprintf(tentativa, sizeof tentativa, "%s para %s", funcao, endereco);
    bloqueia(tentativa);
}

int connect(int fd, const struct sockaddr* destino, socklen_t tamanho) {
    ORIGINAL(connect);
    confere("connect", destino, tamanho);
    return real(fd, destino, tamanho);
}

ssize_t sendto(int fd, const void* dados, size_t n, int opcoes, const struct sockaddr* destino,
               socklen_t tamanho) {
    ORIGINAL(sendto);
    confere("sendto", destino, tamanho);
    return real(fd, dados, n, opcoes, destino, tamanho);
}

ssize_t sendmsg(int fd, const struct msghdr* mensagem, int opcoes) {
    ORIGINAL(sendmsg);
    if (mensagem != NULL) confere("sendmsg", mensagem->msg_name, mensagem->msg_namelen);
    return real(fd, mensagem, opcoes);
}

int sendmmsg(int fd, struct mmsghdr* mensagens, unsigned int quantas, int opcoes) {
    ORIGINAL(sendmmsg);
    for (unsigned int i = 0; mensagens != NULL && i < quantas; ++i)
        confere("sendmmsg", mensagens[i].msg_hdr.msg_name, mensagens[i].msg_hdr.msg_namelen);
    return real(fd, mensagens, quantas, opcoes);
}

/* Name lookups. The C library's resolver sends its queries through internal calls that the
 * wrappers above never see, so a name is judged before it is looked up: address literals and
 * the loopback's own names go on; names under ".invalid" fail at once, as reserved names
 * should; any other name would be a query to the name server, and stops the test. */

static int terminaEm(const char* nome, const char* fim) {
    const size_t n = strlen(nome), f = strlen(fim);
    return n >= f && strcasecmp(nome + n - f, fim) == 0;
}

static int nomeDoLoopback(const char* nome) {
    static const char* const nomes[] = {"localhost", "localhost.", "localhost.localdomain",
                                        "ip6-localhost", "ip6-loopback"};
    for (size_t i = 0; i < sizeof nomes / sizeof nomes[0]; ++i)
        if (strcasecmp(nome, nomes[i]) == 0) return 1;
    return terminaEm(nome, ".localhost") || terminaEm(nome, ".localhost.");
}

static int nomeReservadoInvalido(const char* nome) {
    return strcasecmp(nome, "invalid") == 0 || strcasecmp(nome, "invalid.") == 0 ||
           terminaEm(nome, ".invalid") || terminaEm(nome, ".invalid.");
}

/* An address written as text, as the resolver reads one without asking anybody ("127.1",
 * "::1", "fe80::1%eth0"). */
static int literal(const char* nome) {
    struct in_addr v4;
    if (inet_aton(nome, &v4)) return 1;
    char semEscopo[INET6_ADDRSTRLEN + 1];
    const size_t n = strcspn(nome, "%");
    if (n >= sizeof semEscopo) return 0;
    memcpy(semEscopo, nome, n);
    semEscopo[n] = '\0';
    struct in6_addr v6;
    return inet_pton(AF_INET6, semEscopo, &v6) == 1;
}

/* 1 when the lookup may go on, 0 when it must answer "not found"; stops the test otherwise. */
static int confereNome(const char* funcao, const char* nome) {
    if (nome == NULL || literal(nome) || nomeDoLoopback(nome)) return 1;
    if (nomeReservadoInvalido(nome)) return 0;
    char tentativa[320];
    snprintf(tentativa, sizeof tentativa, "%s(\"%.200s\"), uma consulta ao servidor de nomes",
             funcao, nome);
    bloqueia(tentativa);
    return 0;
}

int getaddrinfo(const char* nome, const char* servico, const struct addrinfo* dicas,
                struct addrinfo** resultado) {
    ORIGINAL(getaddrinfo);
    const int soLiteral = dicas != NULL && (dicas->ai_flags & AI_NUMERICHOST);  /* never asks */
    if (!soLiteral && !confereNome("getaddrinfo", nome)) return EAI_NONAME;
    return real(nome, servico, dicas, resultado);
}

struct hostent* gethostbyname(const char* nome) {
    ORIGINAL(gethostbyname);
    if (confereNome("gethostbyname", nome)) return real(nome);
    h_errno = HOST_NOT_FOUND;
    return NULL;
}

struct hostent* gethostbyname2(const char* nome, int familia) {
    ORIGINAL(gethostbyname2);
    if (confereNome("gethostbyname2", nome)) return real(nome, familia);
    h_errno = HOST_NOT_FOUND;
    return NULL;
}

int gethostbyname_r(const char* nome, struct hostent* saida, char* area, size_t tamanho,
                    struct hostent** resultado, int* erro) {
    ORIGINAL(gethostbyname_r);
    if (confereNome("gethostbyname_r", nome))
        return real(nome, saida, area, tamanho, resultado, erro);
    *resultado = NULL;
    *erro = HOST_NOT_FOUND;
    return 0;
}

int gethostbyname2_r(const char* nome, int familia, struct hostent* saida, char* area,
                     size_t tamanho, struct hostent** resultado, int* erro) {
    ORIGINAL(gethostbyname2_r);
    if (confereNome("gethostbyname2_r", nome))
        return real(nome, familia, saida, area, tamanho, resultado, erro);
    *resultado = NULL;
    *erro = HOST_NOT_FOUND;
    return 0;
}
