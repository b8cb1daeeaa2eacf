# The product libraries only: what docs/architecture.png shows (tools/architecture-graph.sh).
set(GRAPHVIZ_EXECUTABLES FALSE)
set(GRAPHVIZ_EXTERNAL_LIBS FALSE)
set(GRAPHVIZ_INTERFACE_LIBS FALSE)
set(GRAPHVIZ_GENERATE_PER_TARGET FALSE)
set(GRAPHVIZ_GENERATE_DEPENDERS FALSE)
set(GRAPHVIZ_IGNORE_TARGETS "test_support;vps_chamar_core;vps_resources_resources_.*;Qt6::.*;fbclient::fbclient;PkgConfig::.*")
