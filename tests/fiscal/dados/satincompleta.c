/* A SAT library that exports the sale but not the cancellation: the client must refuse it. */
const char* EnviarDadosVenda(int numeroSessao, const char* codigo, const char* dados) {
    (void)numeroSessao;
    (void)codigo;
    (void)dados;
    return "";
}
