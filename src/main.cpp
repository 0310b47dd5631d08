int main() { return -100500; }
