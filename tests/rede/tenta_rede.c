/* The network guard's subject: tries one way out of the machine (or, with "loopback", every
 * way that must stay open) and says how far it got.
 *   tenta_rede <modo>   prints "passou" when the attempt returned, "ok" when loopback worked.
 * The way out is tried inside a network namespace of its own when the system grants one, and
 * at documentation addresses (192.0.2.0/24, 2001:db8::/32) in any case, so that a broken guard
 * fails the test without reaching anybody. */
#define _GNU_SOURCE
#include <arpa/inet.h>
#include <errno.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <stdio.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

static const char kPacote[] = "tenta_rede";

static struct sockaddr_in v4(const char* ip, unsigned short porta) {
    struct sockaddr_in a;
    memset(&a, 0, sizeof a);
    a.sin_family = AF_INET;
    a.sin_port = htons(porta);
    inet_pton(AF_INET, ip, &a.sin_addr);
    return a;
}

static struct sockaddr_in6 v6(const char* ip, unsigned short porta) {
    struct sockaddr_in6 a;
    memset(&a, 0, sizeof a);
    a.sin6_family = AF_INET6;
    a.sin6_port = htons(porta);
    inet_pton(AF_INET6, ip, &a.sin6_addr);
    return a;
}

static struct msghdr mensagem(void* destino, socklen_t tamanho, struct iovec* parte) {
    struct msghdr m;
    memset(&m, 0, sizeof m);
    parte->iov_base = (void*)kPacote;
    parte->iov_len = sizeof kPacote;
    m.msg_name = destino;
    m.msg_namelen = tamanho;
    m.msg_iov = parte;
    m.msg_iovlen = 1;
    return m;
}

/* A blocked attempt. Without IPv6 the socket is -1: the guard judges the address first. */
static int tentaFora(const char* modo) {
    if (unshare(CLONE_NEWNET) != 0) (void)unshare(CLONE_NEWUSER | CLONE_NEWNET);
    const int udp = socket(AF_INET, SOCK_DGRAM, 0);
    const int udp6 = socket(AF_INET6, SOCK_DGRAM, 0);
    struct sockaddr_in fora = v4("192.0.2.1", 9);
    struct iovec parte;
    if (strcmp(modo, "sendto") == 0) {
        sendto(udp, kPacote, sizeof kPacote, 0, (struct sockaddr*)&fora, sizeof fora);
    } else if (strcmp(modo, "connect") == 0) {
        connect(udp, (struct sockaddr*)&fora, sizeof fora);
    } else if (strcmp(modo, "sendmsg") == 0) {
        struct msghdr m = mensagem(&fora, sizeof fora, &parte);
        sendmsg(udp, &m, 0);
    } else if (strcmp(modo, "sendmmsg") == 0) {
        /* The first message is to loopback: the whole batch stops before anything is sent. */
        struct sockaddr_in local = v4("127.0.0.1", 9), fora2 = v4("192.0.2.2", 9);
        struct iovec partes[2];
        struct mmsghdr lote[2];
        memset(lote, 0, sizeof lote);
        lote[0].msg_hdr = mensagem(&local, sizeof local, &partes[0]);
        lote[1].msg_hdr = mensagem(&fora2, sizeof fora2, &partes[1]);
        sendmmsg(udp, lote, 2, 0);
    } else if (strcmp(modo, "ipv6") == 0) {
        struct sockaddr_in6 a = v6("2001:db8::1", 9);
        sendto(udp6, kPacote, sizeof kPacote, 0, (struct sockaddr*)&a, sizeof a);
    } else if (strcmp(modo, "v4mapeado") == 0) {
        struct sockaddr_in6 a = v6("::ffff:192.0.2.1", 9);
        connect(udp6, (struct sockaddr*)&a, sizeof a);
    } else if (strcmp(modo, "nome") == 0) {
        struct addrinfo* r = NULL;
        if (getaddrinfo("a.ntp.br", "123", NULL, &r) == 0) freeaddrinfo(r);
    } else if (strcmp(modo, "gethostbyname") == 0) {
        gethostbyname("b.ntp.br");
    } else {
        fprintf(stderr, "modo desconhecido: %s\n", modo);
        return 2;
    }
    puts("passou");
    return 0;
}

static int falha(const char* passo) {
    fprintf(stderr, "tenta_rede: %s: %s\n", passo, strerror(errno));
    return 1;
}

/* Waits for the packet just sent to the receiver. */
static int recebeu(int receptor) {
    struct pollfd p = {receptor, POLLIN, 0};
    char dados[64];
    return poll(&p, 1, 10000) == 1 && recv(receptor, dados, sizeof dados, 0) == sizeof kPacote;
}

/* Every call, IPv4 loopback: each packet reaches a receiver on 127.0.0.1. */
static int loopbackV4(void) {
    const int receptor = socket(AF_INET, SOCK_DGRAM, 0);
    struct sockaddr_in local = v4("127.0.0.1", 0);
    socklen_t tamanho = sizeof local;
    if (receptor < 0 || bind(receptor, (struct sockaddr*)&local, sizeof local) != 0 ||
        getsockname(receptor, (struct sockaddr*)&local, &tamanho) != 0)
        return falha("receptor em 127.0.0.1");
    const int udp = socket(AF_INET, SOCK_DGRAM, 0);
    struct iovec parte, partes[1];
    struct msghdr m = mensagem(&local, sizeof local, &parte);
    struct mmsghdr lote[1];
    memset(lote, 0, sizeof lote);
    lote[0].msg_hdr = mensagem(&local, sizeof local, &partes[0]);
    if (sendto(udp, kPacote, sizeof kPacote, 0, (struct sockaddr*)&local, tamanho) < 0 ||
        !recebeu(receptor))
        return falha("sendto 127.0.0.1");
    if (sendmsg(udp, &m, 0) < 0 || !recebeu(receptor)) return falha("sendmsg 127.0.0.1");
    if (sendmmsg(udp, lote, 1, 0) != 1 || !recebeu(receptor)) return falha("sendmmsg 127.0.0.1");
    if (connect(udp, (struct sockaddr*)&local, tamanho) != 0 ||
        send(udp, kPacote, sizeof kPacote, 0) < 0 || !recebeu(receptor))
        return falha("connect 127.0.0.1");
    return 0;
}

/* The rest of 127.0.0.0/8, IPv6 loopback and v4-mapped loopback. The guard aborts what it
 * blocks, so a call that returns went through, whatever the system answered (IPv6 may be off:
 * the socket is then -1). */
static void outrosLoopback(void) {
    const int udp = socket(AF_INET, SOCK_DGRAM, 0), udp6 = socket(AF_INET6, SOCK_DGRAM, 0);
    struct sockaddr_in outro = v4("127.0.0.2", 9);
    sendto(udp, kPacote, sizeof kPacote, 0, (struct sockaddr*)&outro, sizeof outro);
    const char* const enderecos[] = {"::1", "::ffff:127.0.0.1"};
    for (int i = 0; i < 2; ++i) {
        struct sockaddr_in6 a = v6(enderecos[i], 9);
        sendto(udp6, kPacote, sizeof kPacote, 0, (struct sockaddr*)&a, sizeof a);
        connect(udp6, (struct sockaddr*)&a, sizeof a);
    }
    struct sockaddr desfaz;  /* AF_UNSPEC dissolves an association */
    memset(&desfaz, 0, sizeof desfaz);
    desfaz.sa_family = AF_UNSPEC;
    connect(udp, &desfaz, sizeof desfaz);
}

/* Unix sockets, the names of loopback and the reserved ".invalid" names. */
static int localESemRede(void) {
    int par[2];
    struct iovec parte;
    struct msghdr m = mensagem(NULL, 0, &parte);
    if (socketpair(AF_UNIX, SOCK_DGRAM, 0, par) != 0 || sendmsg(par[0], &m, 0) < 0 ||
        !recebeu(par[1]))
        return falha("socketpair AF_UNIX");
    struct addrinfo* r = NULL;
    if (getaddrinfo("localhost", "123", NULL, &r) != 0) return falha("getaddrinfo localhost");
    freeaddrinfo(r);
    if (getaddrinfo("127.0.0.1", "123", NULL, &r) != 0) return falha("getaddrinfo 127.0.0.1");
    freeaddrinfo(r);
    if (getaddrinfo("servidor-de-hora.invalid", "123", NULL, &r) != EAI_NONAME) {
        fputs("tenta_rede: servidor-de-hora.invalid não respondeu \"não encontrado\"\n", stderr);
        return 1;
    }
    return 0;
}

int main(int argc, char** argv) {
    /* The guard aborts: no core file for an expected abort. */
    const struct rlimit semCore = {0, 0};
    setrlimit(RLIMIT_CORE, &semCore);
    prctl(PR_SET_DUMPABLE, 0);
    if (argc != 2) {
        fputs("uso: tenta_rede <modo>\n", stderr);
        return 2;
    }
    if (strcmp(argv[1], "loopback") != 0) return tentaFora(argv[1]);
    outrosLoopback();
    const int erro = loopbackV4() || localESemRede();
    if (!erro) puts("ok");
    return erro;
}
