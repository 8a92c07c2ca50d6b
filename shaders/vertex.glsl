#ifdef GL_ES
precision mediump int;
precision mediump float;
#endif

// Places the view's quad exactly as the fixed-function pipeline would.
void main()
{
    gl_Position = ftransform();
}
