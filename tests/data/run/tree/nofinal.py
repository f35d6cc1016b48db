# no line break at the end
print("x")
value = 2