// Linked with one feature's whole library and the shell: that it links at all
// is the check (see kelvo_feature_alone in cmake/Kelvo.cmake).
int main() { return 0; }
