<%-- kq-expect: total=16 code=10 blank=1 comment=5 --%>
<%@ page contentType="text/html" %>
<html>
<%
  // server side
  int n = 3;
  /* a block
     comment */
%>
<body>
  <p>n = <%= n %></p>

  <%-- hidden
       note --%>
</body>
</html>
