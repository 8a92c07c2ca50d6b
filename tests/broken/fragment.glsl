// A fragment stage that does not compile.
void main()
{
    gl_FragColor = vec4(undefinedColour, 1.0);
}
