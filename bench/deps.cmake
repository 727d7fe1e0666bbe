# set(KV3_BENCH_DEPS_<file name without .cpp> <libraries>)
set(KV3_BENCH_DEPS_strloc_table kv3_foundation)
set(KV3_BENCH_DEPS_search_open kv3_foundation)
set(KV3_BENCH_DEPS_log kv3_foundation)
