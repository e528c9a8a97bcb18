// Linked with one layer whole and the layers it may call: the link fails when the layer calls upwards.
int main() {
  return 0;
}
